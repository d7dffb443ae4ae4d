// SDL sizes the canvas's backing store as its CSS size times this ratio. The game chooses it (the device's
// own, held to a cap, lowered while frames cannot keep up: src/platform/app/AppLoopWeb.cpp); until it has,
// the device's.
mergeInto(LibraryManager.library, {
  emscripten_get_device_pixel_ratio: function () {
    return Module["krovnikCanvasScale"] || (typeof devicePixelRatio == "number" && devicePixelRatio) || 1.0;
  },
});
