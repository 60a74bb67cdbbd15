// The game's own additions to the browser runtime (linked with --js-library).
mergeInto(LibraryManager.library, {
  // The drawn size follows the device's pixels, up to a cap: a phone's 3x screen would cost nine
  // times the fill of its CSS size for little a player can see. The page sets the cap.
  emscripten_get_device_pixel_ratio__sig: 'd',
  emscripten_get_device_pixel_ratio: function() {
    var ratio = (typeof devicePixelRatio === 'number' && devicePixelRatio > 0) ? devicePixelRatio : 1;
    var cap = Module.btPixelRatioCap || 2;
    return Math.min(ratio, cap);
  },
});
