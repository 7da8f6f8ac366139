// localStorage for the app's settings. A browser may forbid or lack storage
// (private modes, settings): reads then find nothing and writes are dropped.

mergeInto(LibraryManager.library, {
  rp_storage_get: function(key, keyLength, out, capacity) {
    var value = null;
    try {
      value = window.localStorage.getItem(UTF8ToString(key, keyLength));
    } catch (error) {
      return -1;
    }
    if (value === null) return -1;
    var length = lengthBytesUTF8(value);
    if (length < capacity) stringToUTF8(value, out, capacity);
    return length;
  },

  rp_storage_set: function(key, keyLength, value, valueLength) {
    try {
      window.localStorage.setItem(UTF8ToString(key, keyLength), UTF8ToString(value, valueLength));
    } catch (error) {
      // Full or forbidden: the app goes on without it.
    }
  },
});
