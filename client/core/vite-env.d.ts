/// <reference types="vite/client" />

interface ImportMetaEnv {
  readonly VITE_API_BASE_URL?: string;
  readonly VITE_REALTIME_HOST?: string;
  readonly VITE_REALTIME_PORT?: string;
  readonly VITE_REALTIME_TLS?: string;
  readonly VITE_REALTIME_KEY?: string;
  readonly VITE_GIF_SERVICE_URL?: string;
  readonly VITE_GIF_SERVICE_KEY?: string;
  readonly VITE_TAG_MANAGER_ID?: string;
  readonly VITE_TAG_MANAGER_HOST?: string;
  readonly VITE_ANALYTICS_SITE_ID?: string;
  readonly VITE_ANALYTICS_HOST?: string;
  readonly VITE_HELP_CENTER_URL?: string;
  readonly VITE_RESTORE_WORD?: string;
}

interface ImportMeta {
  readonly env: ImportMetaEnv;
}
