/*
 * Runs the app from command line to exit status. Options are parsed and checked first, then the
 * data, script and scripted replies are loaded, then the platform and the output recorders are
 * made, and the frame loop runs last. Each stage that fails prints one line and returns its own
 * status, so later stages can rely on the earlier ones. After the loop the outputs are finished
 * one by one.
 */
#include "hosts/desktop/app_main.h"

#include <iostream>
#include <memory>

#include "app/app_core.h"
#include "app/input_script.h"
#include "app/options.h"
#include "app/trace_writer.h"
#include "data/data_error.h"
#include "hosts/desktop/command_line.h"
#include "hosts/desktop/data_paths.h"
#include "hosts/desktop/desktop_platform.h"
#include "platform/openal/wav_recorder.h"
#include "platform/scripted/scripted_http_client.h"
#include "platform/sdl/user_folder.h"

namespace rp {

namespace {

int fail(int status, const std::string& line) {
  std::cerr << "rhythmpads: " << line << '\n';
  return status;
}

}  // namespace

int app_main(int argc, char** argv) {
  Options o;
  // A value here means the run is over, even when it is 0, as after --help.
  if (const auto status = parse_command_line(argc, argv, o)) return *status;

  const std::filesystem::path data_dir =
      o.data_dir.empty() ? default_data_dir() : std::filesystem::path(o.data_dir);
  RunChoices choices;
  if (const auto problem = check_run_options(
          o, o.headless ? LoadBehaviour{} : LoadBehaviour::window_default(), &choices)) {
    return fail(2, *problem);
  }

  std::string storage_dir = o.storage_dir;
  if (storage_dir.empty()) {
    std::string problem;
    storage_dir = user_folder(&problem);
    if (storage_dir.empty()) return fail(1, "no storage folder: " + problem);
  }

  // Data, object types and layouts: all checked before any window opens.
  std::unique_ptr<AppCore> app;
  // These owners are declared ahead of the platform and so are destroyed after it. The platform's
  // inputs hold plain references and pointers to the options, the app's data, the script and the
  // frame times.
  std::unique_ptr<InputScript> script;
  std::unique_ptr<ScriptedHttpClient> scripted_http;
  try {
    app = std::make_unique<AppCore>(data_dir, o);
    if (!o.input_file.empty())
      script = std::make_unique<InputScript>(InputScript::load(o.input_file));
    if (!o.http_replies.empty()) {
      std::string problem;
      scripted_http = ScriptedHttpClient::load(o.http_replies, &problem);
      // Thrown so that bad scripted replies end with status 3, like any other bad data.
      if (!scripted_http) throw DataError(problem);
    }
  } catch (const DataError& e) {
    return fail(3, e.what());
  }

  std::unique_ptr<FrameTimes> frame_times;
  if (!o.frame_times_file.empty()) {
    std::string problem;
    // The file is created before the platform starts, so a path that cannot be written ends the
    // run before a window opens.
    frame_times = FrameTimes::to_file(o.frame_times_file, &problem);
    if (!frame_times) return fail(1, "--frame-times: " + problem);
  }

  const AppData& data = app->data();
  // Taken before the unique_ptr is moved into inputs, which leaves scripted_http null. The frame
  // callback below needs the pointer, and it is valid just as long as the client's new owner keeps
  // it.
  ScriptedHttpClient* scripted = scripted_http.get();
  PlatformInputs inputs{
      .options = o,
      .data_dir = data_dir.string(),
      .storage_dir = storage_dir,
      .sprites = data.sprites,
      .fonts = data.fonts,
      .sounds = data.sounds,
      .links = data.links,
      .settings = data.settings,
      .script = script.get(),
      .scripted_http = std::move(scripted_http),
      .today = choices.today,
      .ad_behaviour = choices.ad_behaviour,
      .frame_times = frame_times.get(),
  };
  if (scripted != nullptr)
    inputs.scripted_http_frame = [scripted](long f) { scripted->begin_frame(f); };
  std::string problem;
  auto platform = o.headless ? make_headless_platform(std::move(inputs), &problem)
                             : make_window_platform(std::move(inputs), &problem);
  if (!platform) return fail(1, problem);

  std::unique_ptr<WavRecorder> wav;
  if (!o.audio_out.empty()) {
    wav = WavRecorder::create(o.audio_out, problem);
    if (!wav) return fail(1, "--audio-out: " + problem);
  }
  std::unique_ptr<TraceWriter> trace;
  if (!o.trace_file.empty()) {
    trace = TraceWriter::to_file(o.trace_file, &problem);
    if (!trace) return fail(1, "--trace: " + problem);
  }
  // Without --audio-out the sound callback is an empty function. With it, the lambda refers to the
  // local wav, which must stay in place while the loop runs.
  FrameLoop& loop = app->attach(
      *platform, trace.get(), LoopSettings{.frames = o.frames, .screenshots = o.screenshots},
      wav ? std::function<bool(const std::int16_t*, int)>(
                [&wav](const std::int16_t* s, int n) { return wav->append(s, n); })
          : nullptr);
  app->start(o.start_screen);
  const int status = loop.run();
  // Every output is put under its name, or the run says which was lost and
  // leaves the others unwritten too.
  if (!loop.output_problem().empty()) {
    // The loop reports that some output failed; when the recorder has a reason of its own, that
    // one is printed under its option's name.
    const bool sound_lost = wav && !wav->problem().empty();
    return fail(1, sound_lost ? "--audio-out: " + wav->problem() : loop.output_problem());
  }
  // The order matters on failure: a recording that cannot be finished returns here, before the
  // trace and the frame times are put under their names.
  if (wav && !wav->finish()) return fail(1, "--audio-out: " + wav->problem());
  if (trace && !trace->finish()) return fail(1, "--trace: " + trace->problem());
  if (frame_times && !frame_times->finish()) {
    return fail(1, "--frame-times: " + frame_times->problem());
  }
  return status;
}

}  // namespace rp
