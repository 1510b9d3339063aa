import { Outlet } from "react-router";
import { Logo } from "./Logo";

/** A 52 px header with the logo above the page. */
export function SimpleFrame() {
  return (
    <div className="flex min-h-screen flex-col">
      <header className="flex h-[52px] shrink-0 items-center border-b border-zinc-200 px-4 dark:border-zinc-800">
        <Logo />
      </header>
      <main className="flex-1">
        <Outlet />
      </main>
    </div>
  );
}

/** The enterprises pages: a narrow left bar with the page beside it. */
export function EnterprisesFrame() {
  return (
    <div className="flex min-h-screen">
      <aside className="w-14 shrink-0 border-r border-zinc-200 p-3 dark:border-zinc-800">
        <Logo compact />
      </aside>
      <main className="flex-1">
        <Outlet />
      </main>
    </div>
  );
}
