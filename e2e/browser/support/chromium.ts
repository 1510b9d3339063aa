// How the journeys start Debian's Chromium: headless, no sandbox (the suite may run as root),
// and none of the background traffic a closed network refuses.
export const chromiumLaunchOptions = {
  executablePath: "/usr/bin/chromium",
  args: [
    "--no-sandbox",
    "--disable-gpu",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--no-first-run",
  ],
};
