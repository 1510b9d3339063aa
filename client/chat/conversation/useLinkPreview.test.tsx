import { QueryClientProvider } from "@tanstack/react-query";
import { render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { answered } from "../../enterprise/testHarness";
import { workService } from "../../core/api/workService";
import { createQueryClient } from "../../core/queryClient";
import { hasPreview, useLinkPreview } from "./useLinkPreview";

function Card({ url }: { url: string }) {
  const preview = useLinkPreview(url);
  if (preview.isPending) return <p>loading</p>;
  return <p data-testid="card">{hasPreview(preview.data) ? preview.data.title : "none"}</p>;
}

afterEach(() => vi.restoreAllMocks());

describe("a link preview the service has none for", () => {
  it.each([
    ["refuses", () => Promise.reject(answered(422, { message: "Este endereço não pode ser visualizado." }))],
    ["answers with an empty card", () => Promise.resolve({ data: { title: "", description: "", image: null } } as never)],
  ])("when it %s, shows nothing and is not asked for again in the run", async (_label, answer) => {
    const get = vi.spyOn(workService, "get").mockImplementation(answer);
    const client = createQueryClient();
    const first = render(
      <QueryClientProvider client={client}>
        <Card url="https://example.test/a" />
      </QueryClientProvider>,
    );
    await waitFor(() => expect(screen.getByTestId("card")).toHaveTextContent("none"));
    first.unmount();
    // Another message with the same address, later in the run.
    render(
      <QueryClientProvider client={client}>
        <Card url="https://example.test/a" />
      </QueryClientProvider>,
    );
    expect(screen.getByTestId("card")).toHaveTextContent("none");
    expect(get).toHaveBeenCalledTimes(1);
  });

  it("asks again, when it is next shown, for a preview the busy service put off (429)", async () => {
    const get = vi.spyOn(workService, "get").mockImplementationOnce(() => Promise.reject(answered(429, { message: "Muitas prévias ao mesmo tempo." })));
    get.mockImplementation(() => Promise.resolve({ data: { title: "Exemplo" } } as never));
    const client = createQueryClient();
    const first = render(
      <QueryClientProvider client={client}>
        <Card url="https://example.test/b" />
      </QueryClientProvider>,
    );
    await waitFor(() => expect(get).toHaveBeenCalledTimes(1));
    first.unmount();
    render(
      <QueryClientProvider client={client}>
        <Card url="https://example.test/b" />
      </QueryClientProvider>,
    );
    await waitFor(() => expect(screen.getByTestId("card")).toHaveTextContent("Exemplo"));
    expect(get).toHaveBeenCalledTimes(2);
  });
});
