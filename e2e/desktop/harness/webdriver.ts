/** A minimal W3C WebDriver client: the few commands the desktop suites use. */
export class WebDriverSession {
  private constructor(
    private readonly baseUrl: string,
    readonly id: string,
  ) {}

  static async create(baseUrl: string, capabilities: Record<string, unknown>): Promise<WebDriverSession> {
    const value = await request<{ sessionId: string }>(baseUrl, "POST", "/session", {
      capabilities: { alwaysMatch: capabilities },
    });
    return new WebDriverSession(baseUrl, value.sessionId);
  }

  url(): Promise<string> {
    return this.command<string>("GET", "/url");
  }

  async navigate(url: string): Promise<void> {
    await this.command("POST", "/url", { url });
  }

  /** Runs a function body in the page; `arguments[i]` are the args. */
  execute<T>(script: string, ...args: unknown[]): Promise<T> {
    return this.command<T>("POST", "/execute/sync", { script, args });
  }

  /** Like execute, with the callback as the last argument. */
  executeAsync<T>(script: string, ...args: unknown[]): Promise<T> {
    return this.command<T>("POST", "/execute/async", { script, args });
  }

  /** Clicks the first element the CSS selector finds, as the user's pointer does (a real user gesture). */
  async click(selector: string): Promise<void> {
    const element = await this.command<Record<string, string>>("POST", "/element", { using: "css selector", value: selector });
    const id = Object.values(element)[0];
    await this.command("POST", `/element/${id}/click`, {});
  }

  /** Types into the first element the CSS selector finds, as key presses (it takes the focus first). */
  async type(selector: string, text: string): Promise<void> {
    const element = await this.command<Record<string, string>>("POST", "/element", { using: "css selector", value: selector });
    const id = Object.values(element)[0];
    await this.command("POST", `/element/${id}/value`, { text });
  }

  /** A PNG of the page's viewport as painted on screen. */
  async screenshot(): Promise<Buffer> {
    return Buffer.from(await this.command<string>("GET", "/screenshot"), "base64");
  }

  async delete(): Promise<void> {
    await request(this.baseUrl, "DELETE", `/session/${this.id}`).catch(() => undefined);
  }

  private command<T>(method: string, path: string, body?: unknown): Promise<T> {
    return request<T>(this.baseUrl, method, `/session/${this.id}${path}`, body);
  }
}

async function request<T>(baseUrl: string, method: string, path: string, body?: unknown): Promise<T> {
  const response = await fetch(baseUrl + path, {
    method,
    headers: body === undefined ? undefined : { "Content-Type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const payload = (await response.json()) as { value: T & { error?: string; message?: string } };
  if (!response.ok) {
    throw new Error(`WebDriver ${method} ${path}: ${payload.value?.error ?? response.status} ${payload.value?.message ?? ""}`);
  }
  return payload.value;
}
