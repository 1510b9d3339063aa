/** Records of the work service that the client core reads. Fields follow the service's JSON. */

export interface UserRecord {
  id: number;
  name?: string;
  first_name?: string;
  last_name?: string;
  email?: string;
  email_verified_at?: string | null;
  profile_photo_path?: string | null;
  color?: string | null;
  color_icon_enterprise?: { color?: string; letter?: string } | null;
  status?: string;
  about?: string | null;
  url?: string | null;
}

export interface EnterpriseRecord {
  id: number;
  uuid: string;
  name?: string;
  description?: string | null;
  photo?: string | null;
  profile_photo_path?: string | null;
  color?: string | null;
  color_icon_enterprise?: { color?: string; letter?: string } | null;
  user_id?: number;
  default?: boolean;
  role?: unknown;
}

/** An enterprise role as the service sends it: a name, or a record holding one. */
export type EnterpriseRole = string | { role_name?: string; [field: string]: unknown };

export interface FolderRecord {
  id: number | string;
  name?: string;
  emoji?: string | null;
  [field: string]: unknown;
}

export interface EnvironmentRecord {
  id: number;
  uuid: string;
  name?: string;
  [field: string]: unknown;
}
