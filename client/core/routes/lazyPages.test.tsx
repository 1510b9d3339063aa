import { act, render, screen } from "@testing-library/react";
import { Suspense, type ComponentType } from "react";
import { describe, expect, it, vi } from "vitest";
import { lazyChunk } from "./lazyPages";

function Greeting({ name }: { name: string }) {
  return <p>hello {name}</p>;
}

function chunk() {
  const load = vi.fn(() => Promise.resolve({ Greeting }));
  return { load, pages: lazyChunk(load) };
}

/** Renders the page in a boundary and records whether the boundary ever showed its fallback. */
async function show(Page: ComponentType<{ name: string }>) {
  const fallback = vi.fn(() => <p>loading</p>);
  function Fallback() {
    return fallback();
  }
  await act(async () => {
    render(
      <Suspense fallback={<Fallback />}>
        <Page name="Ana" />
      </Suspense>,
    );
  });
  return { fallbackShown: fallback.mock.calls.length > 0 };
}

describe("pages of a lazily loaded chunk", () => {
  it("load on first use behind the boundary's fallback", async () => {
    const { load, pages } = chunk();
    const Page = pages.page((m) => m.Greeting);
    expect(load).not.toHaveBeenCalled();
    const { fallbackShown } = await show(Page);
    expect(fallbackShown).toBe(true);
    expect(await screen.findByText("hello Ana")).toBeInTheDocument();
  });

  it("render at once, without the fallback, once the chunk was preloaded", async () => {
    const { pages } = chunk();
    const Page = pages.page((m) => m.Greeting);
    pages.preload();
    await act(async () => undefined);
    const { fallbackShown } = await show(Page);
    expect(fallbackShown).toBe(false);
    expect(screen.getByText("hello Ana")).toBeInTheDocument();
  });

  it("load again on first use when the preload failed", async () => {
    const load = vi.fn().mockRejectedValueOnce(new Error("offline")).mockResolvedValue({ Greeting });
    const pages = lazyChunk<{ Greeting: typeof Greeting }>(load);
    pages.preload();
    await act(async () => undefined);
    await show(pages.page((m) => m.Greeting));
    expect(await screen.findByText("hello Ana")).toBeInTheDocument();
    expect(load).toHaveBeenCalledTimes(2);
  });
});
