// Debian's chromium, headless, as a phone in landscape: 844x390 CSS pixels, device scale 3, touch.
"use strict";
const { execSync } = require("child_process");
const { chromium } = require("playwright-core");

function chromiumPath() {
  if (process.env.KROVNIK_CHROMIUM) {
    return process.env.KROVNIK_CHROMIUM;
  }
  return execSync("command -v chromium", { shell: "/bin/sh" }).toString().trim();
}

// This machine's network is closed: chromium must not reach out on its own.
const ARGS = ["--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run",
  "--disable-quic", "--autoplay-policy=no-user-gesture-required"];

function launch(profileDir, { scale = 3, width = 844, height = 390 } = {}) {
  return chromium.launchPersistentContext(profileDir, {
    executablePath: chromiumPath(),
    headless: true,
    args: ARGS,
    viewport: { width, height },
    deviceScaleFactor: scale,
    isMobile: true,
    hasTouch: true,
    userAgent: "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36",
  });
}

module.exports = { launch };
