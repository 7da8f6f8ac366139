// Drawing for the app on the page's one canvas (2D context). The app draws in
// design pixels (720 x 1280); the canvas's backing store has the device's
// pixels, so each context carries the scale from one to the other. Sprites
// are the data folder's SVG files, drawn by the browser and baked, with
// their captions, into small canvases at the current scale.

mergeInto(LibraryManager.library, {
  $RPCanvas: {
    designWidth: 720,
    designHeight: 1280,  // the view's height, 1280 on a 9:16 screen
    minViewHeight: 1280,
    canvas: null,
    main: null,  // the canvas's context
    scale: 1,    // device pixels per design pixel
    sprites: [],
    styles: [],
    pending: 0,  // sprites and font files still loading
    target: null,
    clearPending: false,
    clearColour: '#000000',
    backdrop: null,  // {canvas, context, height, colour, ops, scale}
    recording: null,
    measurer: null,

    colour: function(rgb) {
      return '#' + (rgb & 0xffffff).toString(16).padStart(6, '0');
    },

    open: function() {
      RPCanvas.canvas = document.getElementById('rp-canvas');
      RPCanvas.main = RPCanvas.canvas.getContext('2d', {alpha: false});
      RPCanvas.measurer = document.createElement('canvas').getContext('2d');
      RPCanvas.layout();
      window.addEventListener('resize', RPCanvas.layout);
      RPCanvas.loadFonts(window.rhythmpadsFonts || []);
    },

    // Frame 1 waits for the fonts the launch screen draws with; the others
    // load once it is on screen, and the sprites are baked again with them.
    // A start on another screen waits for them all.
    loadFonts: function(faces) {
      var atLaunch = RPCanvas.firstFrameSprites() !== null;
      var load = function(list) {
        return Promise.all(list.map(function(face) {
          return new FontFace(face.family, 'url(' + face.url + ')').load().then(function(loaded) {
            document.fonts.add(loaded);
          });
        })).catch(function(error) {
          console.log('rhythmpads: fonts: ' + error.message + '; text uses the browser\'s fonts');
        });
      };
      var first = function(face) { return face.launch || !atLaunch; };
      var later = faces.filter(function(face) { return !first(face); });
      RPCanvas.pending++;
      load(faces.filter(first)).then(function() {
        RPCanvas.loadedOne();
      });
      // After frame 1 has been painted: starting these in its own task would
      // hold its paint back.
      var shown = (window.rhythmpadsLoad ? window.rhythmpadsLoad.firstFrame : Promise.resolve())
                      .then(function() {
                        return new Promise(function(resolve) {
                          window.requestAnimationFrame(function() { setTimeout(resolve, 0); });
                        });
                      });
      shown.then(function() { RPCanvas.loadLaterImages(); });
      RPCanvas.lateFonts = shown.then(function() { return load(later); }).then(function() {
        if (later.length > 0 && RPCanvas.pending === 0) {
          RPCanvas.bakeAll();
          if (RPCanvas.backdrop) RPCanvas.redrawBackdrop();
        }
      });
    },

    // At launch, frame 1 waits for the images of the sprites the launch screen
    // draws (the page names them); the others load once it is on screen. A
    // start on another screen waits for them all (null).
    firstFrameSprites: function() {
      if (RPCanvas.launchSprites === undefined) {
        var atLaunch = !new URLSearchParams(window.location.search).get('start-screen');
        RPCanvas.launchSprites = atLaunch ? window.rhythmpadsLaunchSprites || null : null;
      }
      return RPCanvas.launchSprites;
    },

    laterImages: [],  // [sprite id, SVG bytes]

    // Resolves once the sprite has its image, or the browser cannot draw it.
    // The blob is made here, not when the sprite is added: each costs a
    // round to the browser's blob registry, which frame 1 need not wait for.
    loadImage: function(id, bytes) {
      return new Promise(function(resolve) {
        var url = URL.createObjectURL(new Blob([bytes], {type: 'image/svg+xml'}));
        var image = new Image();
        image.onload = function() {
          var sprite = RPCanvas.sprites[id];
          sprite.image = image;
          sprite.baked = null;  // it may have been drawn with its captions alone
          URL.revokeObjectURL(url);
          resolve();
        };
        image.onerror = function() {
          console.log('rhythmpads: sprite ' + id + ': the browser cannot draw its SVG');
          URL.revokeObjectURL(url);
          resolve();
        };
        image.src = url;
      });
    },

    loadLaterImages: function() {
      var later = RPCanvas.laterImages;
      RPCanvas.laterImages = [];
      if (later.length === 0) return;
      Promise.all(later.map(function(entry) {
        return RPCanvas.loadImage(entry[0], entry[1]).then(function() { RPCanvas.lost = true; });
      })).then(function() {
        if (RPCanvas.backdrop) RPCanvas.redrawBackdrop();
        RPCanvas.lost = true;
      });
    },

    // The canvas box is set by the page's style before the first paint: the
    // full height, and the design frame's width, or the whole width on a
    // screen taller than 9:16. Here the view takes the box's shape (taller
    // than 1280 design pixels on a taller screen, so that more content rows
    // show instead of bands) and the backing store the device's pixels, so
    // that it stays sharp.
    layout: function() {
      var canvas = RPCanvas.canvas;
      var cssWidth = canvas.clientWidth || RPCanvas.designWidth;
      var cssHeight = canvas.clientHeight || RPCanvas.designHeight;
      var viewHeight = Math.max(RPCanvas.minViewHeight,
                                Math.round(RPCanvas.designWidth * cssHeight / cssWidth));
      var ratio = window.devicePixelRatio || 1;
      var pixelWidth = Math.max(1, Math.round(cssWidth * ratio));
      var pixelHeight = Math.max(1, Math.round(pixelWidth * viewHeight / RPCanvas.designWidth));
      if (canvas.width === pixelWidth && canvas.height === pixelHeight) return;
      RPCanvas.designHeight = viewHeight;
      canvas.width = pixelWidth;
      canvas.height = pixelHeight;
      RPCanvas.scale = pixelWidth / RPCanvas.designWidth;
      RPCanvas.lost = true;
      if (RPCanvas.pending === 0) RPCanvas.bakeAll();
      if (RPCanvas.backdrop) RPCanvas.redrawBackdrop();
    },

    loadedOne: function() {
      RPCanvas.pending--;
      if (RPCanvas.pending === 0) RPCanvas.bakeAll();
    },

    // Text is top-aligned: the baseline lies the font's ascent below y.
    ascent: function(style) {
      if (style.ascent === null) {
        var m = RPCanvas.measurer;
        m.font = style.css;
        var metrics = m.measureText('Hg');
        style.ascent = metrics.fontBoundingBoxAscent !== undefined ?
            metrics.fontBoundingBoxAscent :
            style.size * 0.93;
      }
      return style.ascent;
    },

    // A sprite is baked when it is first drawn, and the others while the page
    // is idle: the first frame waits for its own sprites only.
    bakeAll: function() {
      RPCanvas.lost = true;
      RPCanvas.styles.forEach(function(style) { style.ascent = null; });
      RPCanvas.sprites.forEach(function(sprite) { if (sprite) sprite.baked = null; });
      RPCanvas.bakeNext = 0;
      if (!RPCanvas.bakingWhenIdle) {
        RPCanvas.bakingWhenIdle = true;
        RPCanvas.whenIdle(RPCanvas.bakeWhileIdle);
      }
    },

    bakeNext: 0,
    bakingWhenIdle: false,
    whenIdle: function(callback) {
      if (window.requestIdleCallback) {
        window.requestIdleCallback(callback, {timeout: 1000});
      } else {
        setTimeout(function() { callback({timeRemaining: function() { return 8; }}); }, 20);
      }
    },

    bakeWhileIdle: function(deadline) {
      var sprites = RPCanvas.sprites;
      while (RPCanvas.bakeNext < sprites.length && deadline.timeRemaining() > 2) {
        var sprite = sprites[RPCanvas.bakeNext++];
        if (sprite && !sprite.baked) RPCanvas.bake(sprite);
      }
      if (RPCanvas.bakeNext < sprites.length) {
        RPCanvas.whenIdle(RPCanvas.bakeWhileIdle);
      } else {
        RPCanvas.bakingWhenIdle = false;
      }
    },

    bake: function(sprite) {
      if (!sprite || (!sprite.image && sprite.captions.length === 0)) return;
      var s = RPCanvas.scale;
      var baked = document.createElement('canvas');
      baked.width = Math.max(1, Math.ceil(sprite.width * s));
      baked.height = Math.max(1, Math.ceil(sprite.height * s));
      var g = baked.getContext('2d');
      if (sprite.image) g.drawImage(sprite.image, 0, 0, baked.width, baked.height);
      g.setTransform(baked.width / sprite.width, 0, 0, baked.height / sprite.height, 0, 0);
      sprite.captions.forEach(function(caption) {
        RPCanvas.text(g, caption.text, caption.x, caption.y, caption.style, caption.rgb,
                      caption.align);
      });
      sprite.baked = baked;
    },

    text: function(g, text, x, y, styleId, rgb, align) {
      var style = RPCanvas.styles[styleId];
      if (!style) return;
      g.globalAlpha = 1;
      g.font = style.css;
      g.direction = style.rtl ? 'rtl' : 'ltr';
      g.textAlign = align === 0 ? 'left' : (align === 2 ? 'right' : 'center');
      g.textBaseline = 'alphabetic';
      g.fillStyle = RPCanvas.colour(rgb);
      g.fillText(text, x, y + RPCanvas.ascent(style));
    },

    flushClear: function() {
      if (!RPCanvas.clearPending) return;
      RPCanvas.clearPending = false;
      var g = RPCanvas.main;
      g.globalAlpha = 1;
      g.fillStyle = RPCanvas.clearColour;
      g.fillRect(0, 0, RPCanvas.designWidth, RPCanvas.designHeight);
    },

    // Draw calls into the backdrop are kept, so that it can be drawn again
    // at another scale when the canvas changes size.
    lost: true,       // the canvas no longer shows the last frame drawn
    presentedAt: 0,   // performance.now() of the last frame drawn
    op: function(name, args) {
      if (RPCanvas.target === RPCanvas.main) {
        RPCanvas.flushClear();
      } else if (RPCanvas.recording) {
        RPCanvas.recording.push([name, args]);
      }
      RPCanvas.ops[name].apply(null, [RPCanvas.target].concat(args));
    },

    ops: {
      sprite: function(g, index, x, y, w, h, alpha) {
        var sprite = RPCanvas.sprites[index];
        if (!sprite || w === 0 || h === 0) return;
        if (!sprite.baked) RPCanvas.bake(sprite);
        if (!sprite.baked) return;
        g.globalAlpha = alpha;
        g.drawImage(sprite.baked, x, y, w, h);
      },
      text: function(g, text, x, y, style, rgb, align) {
        RPCanvas.text(g, text, x, y, style, rgb, align);
      },
      fill: function(g, x, y, w, h, rgb, alpha) {
        g.globalAlpha = alpha;
        g.fillStyle = RPCanvas.colour(rgb);
        g.fillRect(x, y, w, h);
      },
      // The backdrop from content row viewY down covers the whole frame; a
      // view taller than the screen's content shows its background below.
      backdrop: function(g, viewY) {
        var b = RPCanvas.backdrop;
        if (!b) return;
        var canvas = RPCanvas.canvas;
        var top = Math.max(0, Math.min(Math.round(viewY * b.scale), b.canvas.height - 1));
        var full = Math.round(RPCanvas.designHeight * b.scale);
        var rows = Math.min(b.canvas.height - top, full);
        g.setTransform(1, 0, 0, 1, 0, 0);
        g.globalAlpha = 1;
        var shown = rows * canvas.height / full;
        g.drawImage(b.canvas, 0, top, b.canvas.width, rows, 0, 0, canvas.width, shown);
        if (shown < canvas.height) {
          g.fillStyle = RPCanvas.colour(b.colour);
          g.fillRect(0, shown, canvas.width, canvas.height - shown);
        }
        var s = RPCanvas.scale;
        g.setTransform(s, 0, 0, s, 0, 0);
      },
    },

    startBackdrop: function(height, rgb) {
      var s = RPCanvas.scale;
      var b = RPCanvas.backdrop;
      var width = Math.round(RPCanvas.designWidth * s);
      var pixels = Math.max(1, Math.round(height * s));
      if (!b) {
        var canvas = document.createElement('canvas');
        b = RPCanvas.backdrop = {canvas: canvas, context: canvas.getContext('2d', {alpha: false})};
      }
      if (b.canvas.width !== width || b.canvas.height !== pixels) {
        b.canvas.width = width;
        b.canvas.height = pixels;
      }
      b.height = height;
      b.colour = rgb;
      b.scale = s;
      var g = b.context;
      g.setTransform(s, 0, 0, s, 0, 0);
      g.globalAlpha = 1;
      g.fillStyle = RPCanvas.colour(rgb);
      g.fillRect(0, 0, RPCanvas.designWidth, height);
      RPCanvas.target = g;
    },

    redrawBackdrop: function() {
      var b = RPCanvas.backdrop;
      var ops = b.ops || [];
      var before = RPCanvas.target;
      RPCanvas.startBackdrop(b.height, b.colour);
      ops.forEach(function(op) { RPCanvas.ops[op[0]].apply(null, [b.context].concat(op[1])); });
      b.ops = ops;
      RPCanvas.target = before === RPCanvas.main ? RPCanvas.main : b.context;
    },
  },

  rp_canvas_open__deps: ['$RPCanvas'],
  rp_canvas_open: function() { RPCanvas.open(); },

  rp_canvas_text_style__deps: ['$RPCanvas'],
  rp_canvas_text_style: function(id, css, cssLength, rtl) {
    var font = UTF8ToString(css, cssLength);
    RPCanvas.styles[id] = {css: font, rtl: rtl !== 0, size: parseFloat(font) || 24, ascent: null};
  },

  rp_canvas_add_sprite__deps: ['$RPCanvas'],
  rp_canvas_add_sprite: function(id, name, nameLength, svg, svgLength, width, height) {
    var sprite = {width: width, height: height, image: null, captions: [], baked: null};
    RPCanvas.sprites[id] = sprite;
    if (svgLength <= 0) return;
    var bytes = HEAPU8.slice(svg, svg + svgLength);
    var first = RPCanvas.firstFrameSprites();
    if (!first || first.indexOf(UTF8ToString(name, nameLength)) >= 0) {
      RPCanvas.pending++;
      RPCanvas.loadImage(id, bytes).then(function() { RPCanvas.loadedOne(); });
    } else {
      RPCanvas.laterImages.push([id, bytes]);
    }
  },

  rp_canvas_add_caption__deps: ['$RPCanvas'],
  rp_canvas_add_caption: function(id, text, textLength, style, rgb, x, y, align) {
    RPCanvas.sprites[id].captions.push(
        {text: UTF8ToString(text, textLength), style: style, rgb: rgb, x: x, y: y, align: align});
  },

  rp_canvas_view_height__deps: ['$RPCanvas'],
  rp_canvas_view_height: function() { return RPCanvas.designHeight; },

  rp_canvas_pending__deps: ['$RPCanvas'],
  rp_canvas_pending: function() { return RPCanvas.pending; },

  rp_canvas_begin_frame__deps: ['$RPCanvas'],
  rp_canvas_begin_frame: function(rgb) {
    var s = RPCanvas.scale;
    RPCanvas.main.setTransform(s, 0, 0, s, 0, 0);
    RPCanvas.target = RPCanvas.main;
    RPCanvas.clearPending = true;
    RPCanvas.clearColour = RPCanvas.colour(rgb);
  },

  rp_canvas_sprite__deps: ['$RPCanvas'],
  rp_canvas_sprite: function(id, x, y, w, h, alpha) {
    RPCanvas.op('sprite', [id, x, y, w, h, alpha]);
  },

  rp_canvas_text__deps: ['$RPCanvas'],
  rp_canvas_text: function(text, textLength, x, y, style, rgb, align) {
    RPCanvas.op('text', [UTF8ToString(text, textLength), x, y, style, rgb, align]);
  },

  rp_canvas_fill__deps: ['$RPCanvas'],
  rp_canvas_fill: function(x, y, w, h, rgb, alpha) {
    RPCanvas.op('fill', [x, y, w, h, rgb, alpha]);
  },

  rp_canvas_end_frame__deps: ['$RPCanvas'],
  rp_canvas_end_frame: function() {
    RPCanvas.flushClear();
    RPCanvas.main.globalAlpha = 1;
    RPCanvas.presentedAt = performance.now();
  },

  rp_canvas_take_lost__deps: ['$RPCanvas'],
  rp_canvas_take_lost: function() {
    var lost = RPCanvas.lost;
    RPCanvas.lost = false;
    return lost ? 1 : 0;
  },

  // A hidden page's frame is not drawn (nobody sees it); the canvas then
  // counts as having lost its picture, so the first frame shown is drawn.
  rp_canvas_skip_hidden__deps: ['$RPCanvas'],
  rp_canvas_skip_hidden: function() {
    if (!document.hidden) return 0;
    RPCanvas.lost = true;
    return 1;
  },

  rp_canvas_begin_backdrop__deps: ['$RPCanvas'],
  rp_canvas_begin_backdrop: function(height, rgb) {
    RPCanvas.startBackdrop(height, rgb);
    RPCanvas.recording = [];
  },

  rp_canvas_end_backdrop__deps: ['$RPCanvas'],
  rp_canvas_end_backdrop: function() {
    RPCanvas.backdrop.ops = RPCanvas.recording;
    RPCanvas.recording = null;
    RPCanvas.target = RPCanvas.main;
  },

  rp_canvas_draw_backdrop__deps: ['$RPCanvas'],
  // The backdrop covers the whole frame, so the frame's clear is not needed.
  rp_canvas_draw_backdrop: function(viewY) {
    RPCanvas.clearPending = false;
    RPCanvas.op('backdrop', [viewY]);
  },

  rp_canvas_measure__deps: ['$RPCanvas'],
  rp_canvas_measure: function(text, textLength, styleId) {
    var style = RPCanvas.styles[styleId];
    if (!style) return 0;
    var m = RPCanvas.measurer;
    m.font = style.css;
    m.direction = style.rtl ? 'rtl' : 'ltr';
    return m.measureText(UTF8ToString(text, textLength)).width;
  },
});
