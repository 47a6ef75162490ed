// harbour-days: the window game, or the headless automation console.
#include <pthread.h>
#include <signal.h>

#include <charconv>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "app/core/autoplay.h"
#include "app/core/console.h"
#include "app/core/cues_command.h"
#include "app/core/game.h"
#include "engine/log.h"
#include "engine/scene_schema.h"
#include "state/language_choice.h"
#ifdef HD_HAVE_WINDOW
#include "app/window/capture.h"
#include "app/window/render.h"
#include "app/window/window.h"
#endif

namespace {

const char* kUsage =
    "usage: harbour-days [options]\n"
    "  (no options)        open the game window\n"
    "  --headless          run the automation console (on --script FILE, else standard input)\n"
    "  --script FILE       console script to run headless\n"
    "  --autoplay DAYS     headless: let the bot play that many days, then quit\n"
    "  --data-dir DIR      where the save store and the log live\n"
    "  --seed N            seed of the random source (default: from the clock)\n"
    "  --dt SECONDS        frame time (default 1/60)\n"
    "  --scene NAME        first scene (window default \"Main\"; headless: none until `load`)\n"
    "  --config FILE       settings file\n"
    "  --fullscreen        start in full screen\n"
    "  --verbose           debug log on standard error\n"
    "  --scene-schema      print the JSON schema of scene files and quit\n"
    "  --help, --version\n";

// Paths, keys and options come from outside: escaped as the log escapes
// them, so none reaches the terminal as a control sequence.
void say(const std::string& msg) { std::cerr << "harbour-days: " << hd::escapeControl(msg) << "\n"; }

int usageError(const std::string& msg) {
  say(msg);
  std::cerr << kUsage;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  hd::GameOptions opts;
  bool headless = false, fullscreen = false;
  std::optional<std::string> script, scene, config, dataDir, autoplay;
  std::optional<std::uint64_t> seed;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](const char* name) -> std::optional<std::string> {
      if (i + 1 >= argc) return std::nullopt;
      (void)name;
      return std::string(argv[++i]);
    };
    if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (a == "--scene-schema") {
      hd::Registry registry;
      hd::registerAllControllers(registry);
      std::cout << hd::sceneSchema(registry).dump(2) << "\n";
      return 0;
    } else if (a == "--version") {
      std::cout << "harbour-days " << HD_VERSION << "\n";
      return 0;
    } else if (a == "--headless") {
      headless = true;
    } else if (a == "--fullscreen") {
      fullscreen = true;
    } else if (a == "--verbose") {
      opts.verbose = true;
    } else if (a == "--script" || a == "--data-dir" || a == "--seed" || a == "--dt" || a == "--scene" ||
               a == "--config" || a == "--autoplay") {
      auto v = value(a.c_str());
      if (!v) return usageError(a + " needs a value");
      if (a == "--script") script = *v;
      if (a == "--data-dir") {
        // An empty name would quietly keep the store in memory only.
        if (v->empty()) return usageError("--data-dir needs a folder name");
        dataDir = *v;
      }
      if (a == "--scene") scene = *v;
      if (a == "--config") config = *v;
      if (a == "--autoplay") autoplay = *v;
      if (a == "--seed") {
        // Digits only: stoull would read "-1" as the largest seed.
        std::uint64_t n = 0;
        const auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
        if (v->empty() || ec != std::errc() || end != v->data() + v->size() || (*v)[0] == '+')
          return usageError("--seed takes a whole number from 0 to 18446744073709551615");
        seed = n;
      }
      if (a == "--dt") {
        try {
          std::size_t used = 0;
          opts.dt = std::stod(*v, &used);
          if (used != v->size() || !(opts.dt > 0 && opts.dt <= 1)) throw std::invalid_argument("dt");
        } catch (const std::exception&) {
          return usageError("--dt takes seconds between 0 and 1");
        }
      }
    } else {
      return usageError("unknown option " + a);
    }
  }

  // A script that cannot be read stops before anything starts.
  if (script) {
    std::error_code ec;
    if (std::filesystem::is_directory(*script, ec)) {
      say("script " + *script + " is a folder, not a script");
      return 2;
    }
  }

  // Settings first: a bad file stops before any window opens.
  const auto settingsFile = config ? std::filesystem::path(*config) : hd::defaultSettingsPath();
  hd::SettingsResult settings = hd::loadSettings(settingsFile, config.has_value());
  for (auto& w : settings.warnings) say("warning: " + w);
  if (!settings.ok) {
    say(settings.error);
    return 2;
  }
  opts.settings = settings.settings;
  // A headless run never starts programs on the desktop: URLs are only logged.
  if (headless) opts.settings.open_urls = false;
  // The window speaks the desktop's language; a script starts in English
  // whatever the machine (it switches with `language`).
  if (!headless && !autoplay) opts.systemLanguages = hd::systemLanguages();
  opts.dataDir = dataDir ? std::filesystem::path(*dataDir) : hd::defaultDataDir();
  opts.seed = seed ? *seed : static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  if (const char* assets = std::getenv("HARBOUR_DAYS_ASSETS"); assets && *assets) opts.assetsDir = assets;

  // The bot plays without a window.
  if (autoplay) headless = true;
  hd::DataDirLock lock;
  if (std::string why; !lock.acquire(opts.dataDir, &why)) {
    say(why);
    return 2;
  }
  // Headless, SIGTERM and SIGINT wait blocked until the frame ends: the game
  // then saves and quits. (The window's SDL turns them into its quit event.)
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  if (headless) pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  hd::Game game(opts);
  int stoppedBy = 0;
  if (headless)
    game.stopRequested = [&stopSignals, &stoppedBy] {
      sigset_t pending;
      if (sigpending(&pending) != 0) return false;
      if (sigismember(&pending, SIGTERM) != 1 && sigismember(&pending, SIGINT) != 1) return false;
      const timespec now{0, 0};
      stoppedBy = sigtimedwait(&stopSignals, nullptr, &now);
      return true;
    };
  if (!headless) {
#ifdef HD_HAVE_WINDOW
    if (!game.engine().loadScene(scene.value_or("Main"))) return 1;
    return hd::runWindow(game, fullscreen);
#else
    (void)fullscreen;
    std::cerr << "harbour-days: built without the window front end; use --headless\n";
    return 1;
#endif
  }
  if (std::string why; scene && !game.engine().loadScene(*scene, &why)) {
    say(why);
    return 1;
  }
  hd::Console console(game, std::cout);
#ifdef HD_HAVE_WINDOW
  // Headless pictures come from the off-screen renderer.
  hd::OffscreenCapture capture(game);
  // `screenshot FILE [W H]`; after `screenshotalso W H DIR` every screenshot is
  // also drawn at that size into DIR under the same file name.
  struct AlsoShot {
    int w = 0, h = 0;
    std::filesystem::path dir;
  };
  std::optional<AlsoShot> also;
  auto size = [](const hd::ConsoleToken& t, int& v) {
    try {
      std::size_t used = 0;
      v = std::stoi(t.text, &used);
      return used == t.text.size();
    } catch (const std::exception&) {
      return false;
    }
  };
  // After `screenshotdir DIR` every picture goes into DIR under its own file
  // name, and each "also" picture into DIR/<the also folder's name>: the
  // tour again in another language, beside the first.
  std::optional<std::filesystem::path> shotDir;
  auto shotPath = [&](const std::string& file) {
    return shotDir ? *shotDir / std::filesystem::path(file).filename() : std::filesystem::path(file);
  };
  console.addCommand("screenshotdir", [&](const std::vector<hd::ConsoleToken>& args, int lineNo) {
    if (args.size() != 2) {
      console.out() << "error: line " << lineNo << ": screenshotdir DIR\n";
      return 2;
    }
    shotDir = std::filesystem::path(args[1].text);
    console.out() << "screenshotdir " << args[1].text << "\n";
    return 0;
  });
  console.addCommand("screenshot", [&](const std::vector<hd::ConsoleToken>& args, int lineNo) {
    int w = hd::kRefWidth, h = hd::kRefHeight;
    if ((args.size() != 2 && args.size() != 4) || (args.size() == 4 && (!size(args[2], w) || !size(args[3], h)))) {
      console.out() << "error: line " << lineNo << ": screenshot FILE [WIDTH HEIGHT]\n";
      return 2;
    }
    std::string error;
    const std::filesystem::path file = shotPath(args[1].text);
    if (!capture.saveScreen(file, w, h, &error)) {
      console.out() << "error: line " << lineNo << ": screenshot: " << error << "\n";
      return 1;
    }
    console.out() << "screenshot " << file.string() << "\n";
    if (also) {
      const std::filesystem::path dir = shotDir ? *shotDir / also->dir.filename() : also->dir;
      const std::filesystem::path other = dir / std::filesystem::path(args[1].text).filename();
      if (!capture.saveScreen(other, also->w, also->h, &error)) {
        console.out() << "error: line " << lineNo << ": screenshot: " << error << "\n";
        return 1;
      }
      console.out() << "screenshot " << other.string() << "\n";
    }
    return 0;
  });
  console.addCommand("screenshotalso", [&](const std::vector<hd::ConsoleToken>& args, int lineNo) {
    AlsoShot a;
    if (args.size() != 4 || !size(args[1], a.w) || !size(args[2], a.h) || a.w <= 0 || a.h <= 0 || a.w > 8192 ||
        a.h > 8192) {
      console.out() << "error: line " << lineNo << ": screenshotalso WIDTH HEIGHT DIR\n";
      return 2;
    }
    a.dir = args[3].text;
    also = a;
    console.out() << "screenshotalso " << a.w << " x " << a.h << " into " << args[3].text << "\n";
    return 0;
  });
  // Fails like an expectation when a label of the screen is drawn shrunk or too small to read.
  console.addCommand("textsizes", [&](const std::vector<hd::ConsoleToken>& args, int lineNo) {
    if (args.size() != 1) {
      console.out() << "error: line " << lineNo << ": textsizes\n";
      return 2;
    }
    std::vector<std::string> small;
    std::string error;
    if (!capture.smallTexts(small, &error)) {
      console.out() << "error: line " << lineNo << ": textsizes: " << error << "\n";
      return 1;
    }
    for (const std::string& s : small) console.out() << "small text " << s << "\n";
    console.out() << "textsizes " << small.size() << " small\n";
    return small.empty() ? 0 : 1;
  });
#endif
  // `run FILE`: the lines of another script, here (a few levels deep at most).
  int runDepth = 0;
  console.addCommand("run", [&](const std::vector<hd::ConsoleToken>& args, int lineNo) {
    if (args.size() != 2) {
      console.out() << "error: line " << lineNo << ": run FILE\n";
      return 2;
    }
    std::ifstream in(args[1].text);
    if (!in || runDepth >= 4) {
      console.out() << "error: line " << lineNo << ": run: " << (in ? "scripts run too deep" : "cannot open ")
                    << (in ? "" : args[1].text) << "\n";
      return 2;
    }
    ++runDepth;
    const int status = console.run(in);
    --runDepth;
    return status;
  });
  hd::addAutoplayCommand(console, game);
  hd::addCuesCommand(console, game);
  int status = 0;
  if (autoplay) {
    status = console.runLine("autoplay " + *autoplay, 1);
  } else if (script) {
    std::ifstream in(*script);
    if (!in) {
      say("cannot open script " + *script);
      return 2;
    }
    status = console.run(in);
  } else {
    status = console.run(std::cin);
  }
  game.save();
  game.flushAndWait();  // the last write's outcome decides the status
  std::cout.flush();
  if (const std::string banner = game.world().saveProblems.banner(); !banner.empty()) {
    std::cerr << "harbour-days: " << banner << "\n";
    if (status == 0) status = 1;
  }
  if (stoppedBy > 0) return 128 + stoppedBy;
  return status;
}
