// A shared level in the browser: the page opened with ?play=CODE offers the code's level, with the check it
// carries, once the consent is answered, and plays it by touch; a damaged code leaves the game as it was.
//   node share.test.js BUILD_DIR ARTEFACT_DIR
"use strict";
const assert = require("assert");
const fs = require("fs");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const { serve } = require("./serve.js");
const { launch } = require("./browser.js");
const { button, inventory, resting, shows } = require("./game.js");

const buildDir = path.resolve(process.argv[2] || path.join(__dirname, "../../build/web"));
const artefacts = path.resolve(process.argv[3] || path.join(__dirname, "../../build/web-test"), "share");
const LEVEL = path.join(__dirname, "../../assets/levels/episode1/1.json");

// A code as the editor's Share makes it: "K1.", the check's mark ("w1-2": won with 1 of 2 birds), ".", the
// file zlib-compressed in unpadded base64url.
const code = (mark, bytes) => `K1.${mark}.${zlib.deflateSync(bytes).toString("base64url")}`;

async function waitFor(page, what, test, timeout = 30000) {
  const until = Date.now() + timeout;
  for (;;) {
    let inv = null;
    try {
      inv = await inventory(page);
    } catch {
      // the game has not started yet
    }
    if (inv && test(inv)) {
      return inv;
    }
    if (Date.now() > until) {
      await page.screenshot({ path: path.join(artefacts, `missing-${what.replace(/\W+/g, "-")}.png`) });
      throw new Error(`${what} did not show`);
    }
    await page.waitForTimeout(200);
  }
}

async function press(page, ref, then, what) {
  const inv = await waitFor(page, ref, resting(ref));
  const b = button(inv, ref);
  await page.touchscreen.tap(b.x + b.w / 2, b.y + b.h / 2);
  await waitFor(page, what, then);
}

const saying = (text) => (inv) => inv.texts.some((t) => t.text === text);

async function visit(context, site, query) {
  const page = context.pages()[0] || (await context.newPage());
  await page.goto(`${site.url}?seed=1&${query}`);
  await page.waitForFunction(() => window.Module && Module.calledRun, null, { timeout: 60000 });
  return page;
}

async function main() {
  fs.rmSync(artefacts, { recursive: true, force: true });
  fs.mkdirSync(artefacts, { recursive: true });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "krovnik-profile-"));
  const site = await serve(buildDir);
  const context = await launch(profile);
  const errors = [];
  try {
    const page = await visit(context, site, `play=${code("w1-2", fs.readFileSync(LEVEL))}`);
    page.on("pageerror", (e) => errors.push(e.message));
    await press(page, "MainPanel/AgreeButton", shows("YesPanel/CloseButton"), "the answer's panel");
    await press(page, "YesPanel/CloseButton", shows("ConfirmationView/PlayBtn"), "the shared level's panel");
    await waitFor(page, "the shared level's check", (inv) =>
      saying("SHARED LEVEL")(inv) && saying("checked: won with 1 of 2 birds")(inv));
    await page.screenshot({ path: path.join(artefacts, "offered.png") });
    await press(page, "ConfirmationView/PlayBtn", shows("GameView/PauseBtn"), "the shared level");
    await page.screenshot({ path: path.join(artefacts, "playing.png") });
    console.log("a shared level is offered with its check and plays");

    // A code cut short: the game starts as without one (the consent is answered now).
    const bad = code("n", fs.readFileSync(LEVEL)).slice(0, 40);
    await visit(context, site, `play=${bad}`);
    await waitFor(page, "the start view", shows("StartView/PlayEpisode1"));
    const inv = await inventory(page);
    assert.ok(!saying("SHARED LEVEL")(inv), "a damaged code offered a level");
    console.log("a damaged code leaves the start view as it is");
    assert.deepStrictEqual(errors, []);
    console.log(`share test passed; screenshots in ${artefacts}`);
  } finally {
    await context.close();
    site.server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
