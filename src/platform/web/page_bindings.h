#pragma once

// The page's side of the web backends: functions written in JavaScript
// (js/*.js, linked as Emscripten libraries) on the browser's canvas, Web Audio,
// fetch, localStorage and pointer events. Strings go as pointer and length in
// bytes of UTF-8.

extern "C" {

// --- canvas.js: drawing into the page's one canvas ---
void rp_canvas_open();
void rp_canvas_text_style(int style, const char* css_font, int css_len, int right_to_left);
void rp_canvas_add_sprite(int sprite, const char* name, int name_len, const char* svg, int svg_len,
                          int width, int height);
void rp_canvas_add_caption(int sprite, const char* text, int text_len, int style, int rgb, double x,
                           double y, int align);
int rp_canvas_pending();  // sprites and fonts not loaded yet
// The view's height in design pixels: 1280, or more on a screen taller than
// 9:16.
double rp_canvas_view_height();
void rp_canvas_begin_frame(int rgb);
void rp_canvas_sprite(int sprite, double x, double y, double w, double h, double alpha);
void rp_canvas_text(const char* text, int text_len, double x, double y, int style, int rgb,
                    int align);
void rp_canvas_fill(double x, double y, double w, double h, int rgb, double alpha);
void rp_canvas_end_frame();
// 1 once since the last call the canvas lost its picture (a new size or
// scale, sprites baked again): the next frame must be drawn whatever it is.
int rp_canvas_take_lost();
// 1 when the page is hidden: the frame is not to be drawn, and the next one
// shown is drawn whatever it is.
int rp_canvas_skip_hidden();
void rp_canvas_begin_backdrop(int content_height, int rgb);
void rp_canvas_end_backdrop();
void rp_canvas_draw_backdrop(double view_y);
double rp_canvas_measure(const char* text, int text_len, int style);

// --- audio.js: Web Audio voices ---
void rp_audio_open(int voices);
void rp_audio_name(int sound, const char* name, int name_len);
void rp_audio_preload(const int* sounds, int count);
void rp_audio_play(int voice, int sound, int loop, double rate, double gain);
void rp_audio_stop_all();
void rp_audio_stop(int voice);  // ends one voice with a short ramp
void rp_audio_rate(int voice, double rate);
void rp_audio_gain(int voice, double gain);
int rp_audio_take_ended(int* voices, int capacity);  // one-shot voices that ended
// Where a voice's source stands in its recording, in sample frames; 0 when
// the voice has no source playing (still loading, failed, ended).
int rp_audio_position(int voice, double* frame, double* length);
// 1 while a voice waits for its recording to be fetched or decoded.
int rp_audio_waiting(int voice);
// A made voice: it starts silent, and plays the pieces given below.
void rp_audio_start_made(int voice, double rate, double gain);
// From frame `at` of the made voice on (counted at its rate from its start),
// it plays `samples` (mono, 16-bit, 48 000 Hz, `length` frames) from frame
// `begin`, looped when `loop` (back to the start at the end), in place of
// what it played before.
void rp_audio_made_piece(int voice, const short* samples, int length, double begin, double at,
                         int loop);
// A looping recording's voice becomes a made voice whose frame 0 is the next
// boundary of the recording's cycles of `cycle_frames` (0 or one that does
// not divide it: the end of its pass) far enough ahead to be handed pieces
// in time; a voice still waiting for its recording: its start. Gives the
// cycle that frame 0 begins (0 at the pass's end), or -1 when the voice is
// none or no looping one.
int rp_audio_follow(int voice, double cycle_frames);
// Frames a made voice has played since its frame 0; 0 when the voice is
// none, or has not reached its frame 0 yet.
int rp_audio_played(int voice, double* frames);
// 1 while the page is hidden: its frames then come from a timer, further
// apart than a shown page's.
int rp_audio_hidden();

// --- offline.js: every recording saved for offline use ---
// The sounds to keep: the pads' loops (the ones the progress counts) and the
// app's other sounds.
void rp_offline_sounds(const int* rhythms, int rhythm_count, const int* others, int other_count);
void rp_offline_begin();  // the link is free for it
// The progress line, and the line for a loop whose recording cannot be had,
// copied into `out`; bytes written (0: nothing to say).
int rp_offline_line(char* out, int capacity);
int rp_offline_unavailable(char* out, int capacity);

// --- http.js: fetch ---
void rp_http_get(int id, const char* url, int url_len, int timeout_ms, int max_body);
// The next finished request: its id (0: none), status and body (copied into
// `body` up to `capacity` bytes; *body_len the whole length).
int rp_http_take(int* status, char* body, int capacity, int* body_len);

// --- storage.js: localStorage ---
// Bytes of the value copied into `out` (at most `capacity`); -1: no value or
// storage unavailable.
int rp_storage_get(const char* key, int key_len, char* out, int capacity);
void rp_storage_set(const char* key, int key_len, const char* value, int value_len);

// --- device.js ---
void rp_device_keep_awake();
void rp_device_open(const char* url, int url_len);
void rp_device_log(const char* text, int text_len);

// --- media.js: the Media Session (lock screen, notification, headset) ---
void rp_media_open();
void rp_media_show(const char* title, int title_len, const char* artist, int artist_len,
                   int playing);
// Buttons pressed since the last call: 0 play, 1 pause, 2 stop. Returns the count.
int rp_media_take_actions(int* actions, int capacity);

// --- synth.js: practice renders in the synthesizer's Web Worker ---
// Sends a render request (the JSON text of a LoopRequest) to the worker,
// which the first request starts.
void rp_synth_request(int id, const char* request, int request_len);
// The next finished render: its id (0: none yet); sizes gets its loop's and
// intro's frames, its cycle's frames and its tempo; `problem` why it failed
// (empty when it did not). Its samples then come with rp_synth_take_samples.
int rp_synth_take(double* sizes, char* problem, int capacity);
void rp_synth_take_samples(short* loop, short* intro);

// --- page.js: input, options, frames, trace ---
// Pointer events since the last call, 3 numbers each: kind (0 down, 1 move,
// 2 up, 3 cancelled by the browser), x, y in view pixels. Returns the count of events.
int rp_page_take_pointer(double* events, int capacity);
// The page address's query value of `name` copied into `out`; -1: absent.
int rp_page_query(const char* name, int name_len, char* out, int capacity);
// The page's own origin ("http://127.0.0.1:8080").
int rp_page_origin(char* out, int capacity);
void rp_page_trace(const char* line, int line_len);
void rp_page_fail(const char* text, int text_len);  // the app cannot start
void rp_page_started();                             // frames may run
// Says `text` in the page's polite live region, for screen readers.
void rp_page_announce(const char* text, int text_len);
void rp_page_ended();  // the app ended: sound off, wake lock released, ended page
}
