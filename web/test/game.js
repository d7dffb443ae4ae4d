// What the page's tests and figures ask the running game: the buttons and texts it shows, where, and how big,
// in CSS pixels of the page; and the devices they play on.
"use strict";

// Phones and a tablet, as CSS size and device scale. walk: "full" plays a level and more; "short" presses
// every panel button; "upright" starts held upright. consent: the answer it gives.
const PROFILES = [
  { name: "phone-844x390", width: 844, height: 390, scale: 3, walk: "full", consent: "AgreeButton" },
  { name: "phone-915x412", width: 915, height: 412, scale: 2.625, walk: "short", consent: "DeclineButton" },
  { name: "phone-740x360", width: 740, height: 360, scale: 3, walk: "short", consent: "AgreeButton" },
  { name: "tablet-1024x768", width: 1024, height: 768, scale: 2, walk: "short", consent: "DeclineButton" },
  { name: "phone-390x844-upright", width: 390, height: 844, scale: 3, walk: "upright", consent: "AgreeButton" },
];

// A button by "Name" or "Parent/Name" that a press at its middle works; tests of an inventory.
const matchesRef = (b, ref) => {
  const [parent, name] = ref.includes("/") ? ref.split("/") : [null, ref];
  return b.name === name && (parent === null || b.parent === parent);
};
const button = (inv, ref) => inv.buttons.find((b) => b.interactable && matchesRef(b, ref));
const shows = (...refs) => (inv) => refs.every((r) => button(inv, r));
const hides = (ref) => (inv) => !inv.buttons.some((b) => matchesRef(b, ref));
// True once the button is where it was three frames before (panels pop in; a slow frame may outlast
// several looks).
function resting(ref) {
  let last = null;
  return (inv) => {
    const b = button(inv, ref);
    if (!b || !last || ["x", "y", "w", "h"].some((k) => Math.abs(b[k] - last.b[k]) >= 0.5)) {
      last = b ? { b, frames: inv.frames } : null;
      return false;
    }
    return inv.frames - last.frames >= 3;
  };
}

// The canvas's backing store, its CSS size, and the game's view inside it.
async function canvasSize(page) {
  return page.evaluate(() => {
    const c = document.getElementById("canvas");
    const r = c.getBoundingClientRect();
    return { width: c.width, height: c.height, cssWidth: r.width, cssHeight: r.height };
  });
}

// Every active button ({name, parent, interactable, x, y, w, h}) and shown text ({text, px}), the view
// ({x, y, w, h}), all in CSS pixels; `scale` is the backing store's pixels per CSS pixel, `frames` the frames
// run so far.
async function inventory(page) {
  return page.evaluate(() => {
    const at = Module._krovnik_ui_inventory();
    const inv = JSON.parse(UTF8ToString(at));
    Module._free(at);
    const c = document.getElementById("canvas");
    const scale = c.width / c.getBoundingClientRect().width;
    const barX = (c.width - inv.view[0]) / 2, barY = (c.height - inv.view[1]) / 2;
    const count = Module._malloc(4);
    Module._krovnik_frame_work(count);
    const frames = Module.HEAP32[count >> 2];
    Module._free(count);
    return {
      scale,
      frames,
      view: { x: barX / scale, y: barY / scale, w: inv.view[0] / scale, h: inv.view[1] / scale },
      buttons: inv.buttons.map((b) => ({
        ...b, x: (b.x + barX) / scale, y: (b.y + barY) / scale, w: b.w / scale, h: b.h / scale,
      })),
      texts: inv.texts.map((t) => ({ text: t.text, px: t.px / scale })),
    };
  });
}

// Where the named object plus (dx, dy) world units is drawn, in CSS pixels; null without one.
async function objectInView(page, name, dx = 0, dy = 0) {
  return page.evaluate(({ name, dx, dy }) => {
    const text = new TextEncoder().encode(name + "\0");
    const str = Module._malloc(text.length);
    Module.HEAPU8.set(text, str);
    const out = Module._malloc(8);
    const found = Module._krovnik_object_in_view(str, dx, dy, out);
    const p = { x: Module.HEAPF32[out >> 2], y: Module.HEAPF32[(out >> 2) + 1] };
    Module._free(str);
    Module._free(out);
    if (!found) return null;
    const c = document.getElementById("canvas");
    const inv = Module._krovnik_ui_inventory();
    const view = JSON.parse(UTF8ToString(inv)).view;
    Module._free(inv);
    const scale = c.width / c.getBoundingClientRect().width;
    return { x: (p.x + (c.width - view[0]) / 2) / scale, y: (p.y + (c.height - view[1]) / 2) / scale };
  }, { name, dx, dy });
}

// The frames the game has run so far.
async function framesRun(page) {
  return page.evaluate(() => {
    const count = Module._malloc(4);
    Module._krovnik_frame_work(count);
    const n = Module.HEAP32[count >> 2];
    Module._free(count);
    return n;
  });
}

module.exports = { PROFILES, canvasSize, inventory, objectInView, framesRun, button, shows, hides, resting };
