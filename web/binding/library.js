// The page's side of the binding: each import hands over to `Module.gvHost`, which
// core.ts builds from the page's Screen and Storage. The async imports suspend the
// core (Asyncify) until the host's promise settles; a promise that fails counts as
// the cautious answer (Cancel, nothing chosen, not written, nothing read), so the
// core always resumes.
mergeInto(LibraryManager.library, {
  gv_js_roster_changed: function () {
    Module.gvHost.rosterChanged();
  },
  gv_js_scroll_into_view: function (row) {
    Module.gvHost.scrollIntoView(row);
  },
  gv_js_show_main_player: function (packed) {
    Module.gvHost.showMainPlayer(UTF8ToString(packed));
  },
  gv_js_show_status: function (counts, position) {
    Module.gvHost.showStatus(UTF8ToString(counts), UTF8ToString(position));
  },
  gv_js_show_shop: function (packed, focused) {
    Module.gvHost.showShop(UTF8ToString(packed), focused);
  },
  gv_js_show_players_page: function () {
    Module.gvHost.showPlayersPage();
  },
  gv_js_set_file_name: function (path) {
    Module.gvHost.setFileName(UTF8ToString(path));
  },
  gv_js_wait_cursor: function (on) {
    Module.gvHost.waitCursor(on !== 0);
  },
  gv_js_announce: function (text) {
    Module.gvHost.announce(UTF8ToString(text));
  },
  gv_js_is_file: function (path) {
    return Module.gvHost.isFile(UTF8ToString(path)) ? 1 : 0;
  },
  gv_js_exists: function (path) {
    return Module.gvHost.exists(UTF8ToString(path)) ? 1 : 0;
  },

  $gvSettle: function (promise, fallback) {
    return Promise.resolve()
      .then(function () {
        return promise();
      })
      .then(
        function (value) {
          return value;
        },
        function (error) {
          Module.gvHost.failed(error);
          return fallback;
        },
      );
  },
  $gvString: function (text) {
    if (text === null || text === undefined) return 0;
    var size = lengthBytesUTF8(text) + 1;
    var at = _malloc(size);
    stringToUTF8(text, at, size);
    return at;
  },

  gv_js_show_message__deps: ["$gvSettle"],
  gv_js_show_message: function (text, caption, icon, buttons) {
    var t = UTF8ToString(text),
      c = UTF8ToString(caption);
    return Asyncify.handleAsync(function () {
      return gvSettle(function () {
        return Module.gvHost.showMessage(t, c, icon, buttons);
      }, 3 /* Cancel */);
    });
  },
  gv_js_open_file_name__deps: ["$gvSettle", "$gvString"],
  gv_js_open_file_name: function (fileName) {
    var name = UTF8ToString(fileName);
    return Asyncify.handleAsync(function () {
      return gvSettle(function () {
        return Module.gvHost.openFileName(name);
      }, null).then(gvString);
    });
  },
  gv_js_save_file_name__deps: ["$gvSettle", "$gvString"],
  gv_js_save_file_name: function (fileName) {
    var name = UTF8ToString(fileName);
    return Asyncify.handleAsync(function () {
      return gvSettle(function () {
        return Module.gvHost.saveFileName(name);
      }, null).then(gvString);
    });
  },
  gv_js_write__deps: ["$gvSettle"],
  gv_js_write: function (path, bytes, size) {
    var p = UTF8ToString(path);
    // A copy: the core's memory may move while the page writes.
    var copy = HEAPU8.slice(bytes, bytes + size);
    return Asyncify.handleAsync(function () {
      return gvSettle(function () {
        return Module.gvHost.write(p, copy);
      }, false).then(function (done) {
        return done === true ? 1 : 0;
      });
    });
  },
  gv_js_read__deps: ["$gvSettle"],
  gv_js_read: function (path, maxBytes, sizeOut) {
    var p = UTF8ToString(path);
    return Asyncify.handleAsync(function () {
      return gvSettle(function () {
        return Module.gvHost.read(p, maxBytes >>> 0);
      }, null).then(function (bytes) {
        if (!(bytes instanceof Uint8Array)) return 0;
        var size = Math.min(bytes.length, maxBytes >>> 0);
        var at = _malloc(Math.max(size, 1));
        if (at === 0) return 0;
        HEAPU8.set(bytes.subarray(0, size), at);
        HEAPU32[sizeOut >> 2] = size;
        return at;
      });
    });
  },
});
