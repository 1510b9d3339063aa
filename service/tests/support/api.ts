// A small client for the service's JSON API.
export interface ApiAnswer<T> {
  status: number;
  body: T;
  headers: Headers;
}

export interface CallOptions {
  token?: string;
  body?: unknown;
  rawBody?: string | FormData;
  headers?: Record<string, string>;
}

export type ErrorBody = {
  message: string;
  errors?: Record<string, string[]>;
  error?: unknown;
  data?: { suggested_enterprise?: EnterpriseRecord | null };
};

export interface UserRecord {
  id: number;
  uuid: string;
  name: string;
  email: string;
  email_verified_at: string | null;
  profile_photo_path: string;
  language: string | null;
  last_enterprise_uuid: string | null;
  current_enterprise_uuid: string | null;
  current_enterprise: string | null;
}

export interface EnterpriseRecord {
  id: number;
  uuid: string;
  name: string;
  user_id: number;
  role?: string;
  default?: boolean;
}

export interface RoleRecord {
  name: string;
  role_name: string;
  enterprise_id: number;
}

export interface SignedIn {
  user: UserRecord;
  token: string;
  role: RoleRecord | null;
  invite_accepted: boolean;
}

export class Api {
  constructor(readonly baseUrl: string) {}

  async call<T = ErrorBody>(method: string, path: string, options: CallOptions = {}): Promise<ApiAnswer<T>> {
    const headers: Record<string, string> = { Accept: "application/json", ...options.headers };
    let body: string | FormData | undefined = options.rawBody;
    if (options.body !== undefined) {
      headers["Content-Type"] = "application/json";
      body = JSON.stringify(options.body);
    }
    if (options.token) headers.Authorization = `Bearer ${options.token}`;
    const response = await fetch(`${this.baseUrl}/${path.replace(/^\//, "")}`, { method, headers, body });
    const text = await response.text();
    return { status: response.status, body: (text ? JSON.parse(text) : {}) as T, headers: response.headers };
  }

  async signIn(email: string, password: string): Promise<SignedIn> {
    const answer = await this.call<SignedIn>("POST", "/auth", { body: { email, password, lang: "pt-BR" } });
    if (answer.status !== 200) throw new Error(`sign-in of ${email} failed with ${answer.status}`);
    return answer.body;
  }
}
