import { QueryClientProvider } from "@tanstack/react-query";
import { act, render, screen } from "@testing-library/react";
import { MemoryRouter, Route, Routes, useNavigate } from "react-router";
import { toast } from "sonner";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { answered, ENTERPRISE, fakeAuth, fakeEnterprise, Where } from "../../enterprise/testHarness";
import type { Environment } from "../../work/environments/environmentRecords";
import { workService } from "../api/workService";
import { createQueryClient } from "../queryClient";
import { FakeRealtimeClient } from "../realtime/fakeRealtimeClient";
import { RealtimeContext } from "../realtime/hooks";
import { AuthContext } from "./AuthProvider";
import { EnterpriseContext } from "./EnterpriseProvider";
import { EnvironmentProvider, useEnvironment, type EnvironmentHolder } from "./EnvironmentProvider";

const A = "0b9f8e7d-6c5b-4a39-8281-706f5e4d3c2b";
const B = "8f14e45f-ceea-4d6a-9c1b-2f4e8b9a0c11";
const record = (uuid: string, id: number, extra: Partial<Environment> = {}): Environment => ({
  id,
  uuid,
  name: `Ambiente ${id}`,
  user_permission: { role_environment: "edit" },
  fields: { native_fields: [{ key: "email", view_option: "BOTH" }] },
  ...extra,
});

let holder: EnvironmentHolder;
let goTo: (path: string) => void;
function Probe() {
  holder = useEnvironment();
  const navigate = useNavigate();
  goTo = navigate;
  return <p data-testid="held">{holder.environment?.uuid ?? "none"}</p>;
}

function renderAt(path: string) {
  const enterprise = fakeEnterprise();
  render(
    <QueryClientProvider client={createQueryClient(vi.fn())}>
      <RealtimeContext.Provider value={new FakeRealtimeClient()}>
        <AuthContext.Provider value={fakeAuth()}>
          <EnterpriseContext.Provider value={enterprise}>
            <MemoryRouter initialEntries={[path]}>
              <EnvironmentProvider>
                <Routes>
                  <Route path="*" element={<><Probe /><Where /></>} />
                </Routes>
              </EnvironmentProvider>
            </MemoryRouter>
          </EnterpriseContext.Provider>
        </AuthContext.Provider>
      </RealtimeContext.Provider>
    </QueryClientProvider>,
  );
  return enterprise;
}

const flush = () => act(async () => {});
const environmentPath = (uuid: string) => `/c/${ENTERPRISE.uuid}/e/${uuid}/k`;

beforeEach(() => sessionStorage.clear());
afterEach(() => {
  vi.restoreAllMocks();
  vi.useRealTimers();
});

describe("the route's environment", () => {
  it("ignores a stored environment that is not the route's, and reads the route's", async () => {
    sessionStorage.setItem("selectedEnvironment", JSON.stringify(record(B, 2)));
    vi.spyOn(workService, "get").mockImplementation(async () => ({ data: { environment: record(A, 1) } }) as never);
    renderAt(environmentPath(A));
    expect(screen.getByTestId("held")).toHaveTextContent("none");
    await flush();
    expect(screen.getByTestId("held")).toHaveTextContent(A);
    expect(JSON.parse(sessionStorage.getItem("selectedEnvironment")!).uuid).toBe(A);
  });

  it("does not adopt an answer that comes after the route moved on", async () => {
    let answerA!: (value: unknown) => void;
    vi.spyOn(workService, "get").mockImplementation((path: string) =>
      path.includes(A) ? (new Promise((resolve) => (answerA = resolve)) as never) : Promise.resolve({ data: [record(B, 2)] } as never),
    );
    renderAt(environmentPath(A));
    await act(async () => goTo(environmentPath(B)));
    await flush();
    expect(screen.getByTestId("held")).toHaveTextContent(B);
    await act(async () => answerA({ data: [record(A, 1)] }));
    expect(screen.getByTestId("held")).toHaveTextContent(B);
  });

  it.each([
    [403, false, true],
    [404, true, true],
    [422, true, true],
    [500, true, false],
  ])("a %i clears it and says so (toast %s, notice %s), once for the route", async (status, toasted, noticed) => {
    const error = vi.spyOn(toast, "error");
    vi.spyOn(workService, "get").mockRejectedValue(answered(status, { message: "não" }));
    const enterprise = renderAt(environmentPath(A));
    await flush();
    expect(screen.getByTestId("held")).toHaveTextContent("none");
    expect(error).toHaveBeenCalledTimes(toasted ? 1 : 0);
    expect(enterprise.showUnavailableNotice).toHaveBeenCalledTimes(noticed ? 1 : 0);
    if (!noticed) expect(screen.getByTestId("where")).toHaveTextContent(`/c/${ENTERPRISE.uuid}`);
  });
});

describe("field visibility", () => {
  it("sends one change per field 300 ms after the last, and a refusal goes back to what the service last confirmed", async () => {
    vi.useFakeTimers();
    const error = vi.spyOn(toast, "error");
    vi.spyOn(workService, "get").mockResolvedValue({ data: [record(A, 1)] } as never);
    const put = vi.spyOn(workService, "put").mockResolvedValueOnce({ data: {} } as never).mockRejectedValueOnce(answered(403, { message: "não" }));
    renderAt(environmentPath(A));
    await flush();
    const email = () => holder.environment?.fields?.native_fields?.find((field) => field.key === "email")?.view_option;

    act(() => holder.updateFieldVisibility("email", "CARD"));
    act(() => holder.updateFieldVisibility("email", "NONE"));
    expect(email()).toBe("NONE");
    await act(async () => vi.advanceTimersByTime(300));
    expect(put).toHaveBeenCalledTimes(1);
    expect(put).toHaveBeenLastCalledWith("/environment/1/field-visibility", { field: "email", view_option: "NONE" });

    // The next change is refused: the field goes back to NONE, the last one the service took.
    act(() => holder.updateFieldVisibility("email", "DETAIL"));
    await act(async () => vi.advanceTimersByTime(300));
    expect(put).toHaveBeenCalledTimes(2);
    expect(error).toHaveBeenCalledWith("você não tem permissão para alterar a visibilidade do campo");
    expect(email()).toBe("NONE");
  });
});

describe("window events", () => {
  it("apply a partial record to the held environment, never its role", async () => {
    vi.spyOn(workService, "get").mockResolvedValue({ data: [record(A, 1)] } as never);
    renderAt(environmentPath(A));
    await flush();
    act(() => {
      window.dispatchEvent(new CustomEvent("zibo:environment-updated", { detail: { id: 1, name: "Novo nome", user_permission: { role_environment: "owner" } } }));
      window.dispatchEvent(new CustomEvent("zibo:environment-updated", { detail: { id: 99, name: "Outro" } }));
    });
    expect(holder.environment?.name).toBe("Novo nome");
    expect(holder.environment?.user_permission?.role_environment).toBe("edit");
    act(() => window.dispatchEvent(new CustomEvent("zibo:clear-environment")));
    expect(holder.environment).toBeNull();
  });
});
