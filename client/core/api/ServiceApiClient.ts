import axios, {
  type AxiosInstance,
  type AxiosRequestConfig,
  type AxiosResponse,
  type InternalAxiosRequestConfig,
} from "axios";
import { toast } from "sonner";
import { markReported, reportError, wasReported, type ReportError } from "../errorReporter";
import { readText } from "../storage";
import { isScopeHeaderException, resolveRequestPath, resolveScope, type RequestScope } from "./scope";

export interface ServiceApiClientOptions {
  baseURL: string;
  /** When true the instance never adds tenant scope headers. */
  skipScopeHeaders?: boolean;
  /** Whether cookies of the base URL's site go with each request. */
  withCredentials?: boolean;
  /** Seams for tests; the defaults are the application's reporter, toasts and window path. */
  report?: ReportError;
  notifyError?: (message: string) => void;
  currentPath?: () => string;
}

export type RequestConfig = AxiosRequestConfig;

const ENTERPRISE_HEADER = "X-Enterprise-Id";
const ENVIRONMENT_HEADER = "X-Environment-Id";
export const SESSION_EXPIRED_MESSAGE = "Sessão expirada. Fazendo logout...";

/**
 * The client of the work service's HTTP API: attaches the bearer token and the tenant scope,
 * reports failures once, and ends the session when the service answers 401.
 */
export class ServiceApiClient {
  readonly api: AxiosInstance;
  readonly baseURL: string;
  readonly skipScopeHeaders: boolean;
  readonly withCredentials: boolean;
  private logoutHandler: () => void = () => {};
  private readonly report: ReportError;
  private readonly notifyError: (message: string) => void;
  private readonly currentPath: () => string;

  constructor(options: ServiceApiClientOptions) {
    this.baseURL = options.baseURL;
    this.skipScopeHeaders = options.skipScopeHeaders ?? false;
    this.withCredentials = options.withCredentials ?? true;
    this.report = options.report ?? reportError;
    this.notifyError = options.notifyError ?? ((message) => toast.error(message));
    this.currentPath = options.currentPath ?? (() => window.location.pathname);

    this.api = axios.create({
      baseURL: this.baseURL,
      withCredentials: this.withCredentials,
      headers: { "Content-Type": "application/json" },
    });
    this.api.interceptors.request.use((config) => this.prepareRequest(config));
    this.api.interceptors.response.use(
      (response) => response,
      (failure: unknown) => this.handleError(failure),
    );
  }

  setLogoutHandler(handler: () => void): void {
    this.logoutHandler = handler;
  }

  get<T = unknown>(url: string, config?: RequestConfig): Promise<AxiosResponse<T>> {
    return this.api.get<T>(url, config);
  }

  delete<T = unknown>(url: string, config?: RequestConfig): Promise<AxiosResponse<T>> {
    return this.api.delete<T>(url, config);
  }

  post<T = unknown>(url: string, body?: unknown, config?: RequestConfig): Promise<AxiosResponse<T>> {
    return this.api.post<T>(url, body, config);
  }

  put<T = unknown>(url: string, body?: unknown, config?: RequestConfig): Promise<AxiosResponse<T>> {
    return this.api.put<T>(url, body, config);
  }

  patch<T = unknown>(url: string, body?: unknown, config?: RequestConfig): Promise<AxiosResponse<T>> {
    return this.api.patch<T>(url, body, config);
  }

  /** A multipart POST; the browser adds the boundary to the content type. */
  postMultipart<T = unknown>(url: string, form: FormData, config?: RequestConfig): Promise<AxiosResponse<T>> {
    return this.api.post<T>(url, form, withMultipart(config));
  }

  /** A multipart update of an existing record: POST with `_method` = "PUT", as the service expects. */
  putMultipart<T = unknown>(url: string, form: FormData, config?: RequestConfig): Promise<AxiosResponse<T>> {
    form.set("_method", "PUT");
    return this.api.post<T>(url, form, withMultipart(config));
  }

  resolveRequestPath(url: string): string {
    return resolveRequestPath(url, this.baseURL);
  }

  isScopeHeaderException(url: string): boolean {
    return isScopeHeaderException(url, this.baseURL);
  }

  resolveScopeFromCurrentTab(): RequestScope {
    return resolveScope(this.currentPath());
  }

  private prepareRequest(config: InternalAxiosRequestConfig): InternalAxiosRequestConfig {
    // The token is for the work service only; an absolute URL elsewhere gets nothing added.
    if (!this.isWorkServiceUrl(config.url ?? "")) return config;

    const token = readText("local", "token");
    if (token && !config.headers.has("Authorization")) config.headers.set("Authorization", `Bearer ${token}`);

    if (this.skipScopeHeaders) return config;
    if (!token && !config.headers.has("Authorization")) return config;
    if (this.isScopeHeaderException(config.url ?? "")) return config;

    const scope = this.resolveScopeFromCurrentTab();
    // A header already present, even empty, is the caller's explicit choice of scope.
    if (scope.enterpriseUuid && !config.headers.has(ENTERPRISE_HEADER)) config.headers.set(ENTERPRISE_HEADER, scope.enterpriseUuid);
    if (scope.environmentUuid && !config.headers.has(ENVIRONMENT_HEADER)) config.headers.set(ENVIRONMENT_HEADER, scope.environmentUuid);
    return config;
  }

  private isWorkServiceUrl(url: string): boolean {
    if (!/^([a-z][a-z\d+\-.]*:)?\/\//i.test(url)) return true;
    try {
      return new URL(url, this.baseURL).origin === new URL(this.baseURL).origin;
    } catch {
      return false;
    }
  }

  private handleError(failure: unknown): Promise<never> {
    const config = axios.isAxiosError(failure) ? failure.config : undefined;
    const response = axios.isAxiosError(failure) ? failure.response : undefined;
    const url = config?.url;

    const isSignInCall = this.resolveRequestPath(url ?? "").includes("/auth") || (url ?? "").includes("/auth");
    if (response?.status === 401 && !isSignInCall && readText("local", "token")) {
      this.notifyError(SESSION_EXPIRED_MESSAGE);
      this.logoutHandler();
    }

    if (!wasReported(failure)) {
      markReported(failure);
      const method = config?.method ? config.method.toUpperCase() : "UNKNOWN";
      const tags: Record<string, string> = { source: "axios-interceptor", "http.method": method, "http.url": url ?? "unknown" };
      if (response) tags["http.status"] = String(response.status);
      this.report(failure, {
        tags,
        contexts: { response: { status: response?.status, statusText: response?.statusText, data: response?.data } },
        fingerprint: ["axios", method, url ?? "unknown", response ? String(response.status) : "network-error"],
      });
    }
    return Promise.reject(failure);
  }
}

function withMultipart(config: RequestConfig | undefined): RequestConfig {
  return { ...config, headers: { ...(config?.headers as Record<string, string> | undefined), "Content-Type": "multipart/form-data" } };
}
