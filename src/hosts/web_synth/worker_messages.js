// The worker's side of the page's practice renders (put before the program
// with --pre-js). A message {id, request} (request: the JSON text of a
// LoopRequest) is answered with {id, loop, intro, cycleFrames, tempo,
// problem, ms}: loop and intro are Int16Arrays whose buffers are handed over,
// not copied; ms is the render's time in the worker. Requests wait in order
// until the program has started; one renders at a time. (Module exists
// already: the packed files' loader comes first.)
Object.assign(Module, {
  waiting: [],
  ready: false,
  onRuntimeInitialized: function() {
    Module['_rp_synth_open']();  // a fault comes with every reply
    Module.ready = true;
    Module.waiting.forEach(Module.answer);
    Module.waiting = [];
  },

  samples: function(pointer, count) {
    return new Int16Array(HEAP16.subarray(pointer >> 1, (pointer >> 1) + count));
  },

  answer: function(message) {
    var begin = performance.now();
    var bytes = lengthBytesUTF8(message.request) + 1;
    var text = Module['_malloc'](bytes);
    stringToUTF8(message.request, text, bytes);
    var rendered = Module['_rp_synth_render'](text, bytes - 1) !== 0;
    Module['_free'](text);
    var reply = {id: message.id, problem: '', ms: 0};
    if (rendered) {
      reply.loop = Module.samples(Module['_rp_synth_loop'](), Module['_rp_synth_loop_frames']());
      reply.intro = Module.samples(Module['_rp_synth_intro'](), Module['_rp_synth_intro_frames']());
      reply.cycleFrames = Module['_rp_synth_cycle_frames']();
      reply.tempo = Module['_rp_synth_tempo']();
    } else {
      reply.problem = UTF8ToString(Module['_rp_synth_problem']());
    }
    reply.ms = performance.now() - begin;
    self.postMessage(reply, rendered ? [reply.loop.buffer, reply.intro.buffer] : []);
  },
});

self.onmessage = function(event) {
  if (Module.ready) Module.answer(event.data);
  else Module.waiting.push(event.data);
};
