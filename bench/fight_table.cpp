// The reel-fight table: simulated players play seeded fights of every bite
// grade on both grounds in the real trip scene, and the page in docs/ is
// this program's output.
//   fight_table [--fights N] [--zone PX] [--marker PX] [--out FILE] [--sweep]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "support/fight_sim.h"

namespace {

using namespace hd::fightsim;

// What the command line asks for. Flags that are not given keep the defaults here, and sizes stays
// as Sizes itself starts out.
struct Args {
  int fights = 100;
  Sizes sizes;
  std::string out;
  bool sweep = false;
};

// Reads the flags from left to right, so a repeated flag keeps its last value. Words that match no
// flag are passed over.
Args parse(int argc, char** argv) {
  Args a;
  for (int i = 1; i < argc; ++i) {
    const std::string k = argv[i];
    // Moves i on to the flag's value, so the loop does not read that value as a flag of its own.
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : "0"; };
    if (k == "--fights")
      a.fights = std::atoi(next());
    else if (k == "--zone")
      a.sizes.zone = static_cast<float>(std::atof(next()));
    else if (k == "--marker")
      a.sizes.marker = static_cast<float>(std::atof(next()));
    else if (k == "--out")
      a.out = next();
    else if (k == "--sweep")
      a.sweep = true;
  }
  return a;
}

std::string fmt(const char* f, double a, double b = 0, double c = 0) {
  char buf[64];
  std::snprintf(buf, sizeof buf, f, a, b, c);
  return buf;
}

// Near ground: every grade's share, as one figure; far ground: its hardest grade.
struct Summary {
  // near and farHardest are shares from 0 to 1; they become percentages only when the page is
  // printed.
  int nearLanded = 0, nearFights = 0;
  double near = 0, nearMedian = 0, farHardest = 1;
  int farHardestGrade = 0;
};

// Returns the rows of the full table and fills summaries on the way, so the fights are played once
// for both. The caller's array needs an entry for each player in kPlayers.
std::string table(const Args& a, Summary* summaries) {
  std::ostringstream o;
  o << "| Player | Ground | Grade | Landed of " << a.fights << " | Median landing (s) | Line broke | Escaped |\n";
  o << "|---|---|---|---|---|---|---|\n";
  for (std::size_t pi = 0; pi < kPlayers.size(); ++pi) {
    const SimPlayer& p = kPlayers[pi];
    Summary& s = summaries[pi];
    std::vector<double> nearTimes;
    int nearLanded = 0, nearFights = 0;
    for (int ground = 0; ground < 2; ++ground)
      for (int grade = 0; grade < gradesOn(ground); ++grade) {
        const Cell c = playCell(p, ground, grade, a.fights, a.sizes);
        o << "| " << p.name << " | " << (ground == 0 ? "near" : "far") << " | " << grade << " | " << c.landed << " | "
          << (c.landed ? fmt("%.1f", c.median()) : std::string("–")) << " | " << c.broke << " | " << c.escaped
          << " |\n";
        if (ground == 0) {
          nearLanded += c.landed;
          nearFights += c.fights;
          // Landing times of all near grades are pooled, because a median of the grades' medians
          // would weigh a grade with few landings as much as one with many.
          nearTimes.insert(nearTimes.end(), c.landedSeconds.begin(), c.landedSeconds.end());
        } else if (grade == 0 || c.share() < s.farHardest) {
          // Grade 0 is taken whatever its share, and a later grade replaces it only with a
          // strictly lower one. Shares of 0.9, 0.6 and 0.6 leave grade 1 with 0.6: on a tie the
          // lower grade stays.
          s.farHardest = c.share();
          s.farHardestGrade = grade;
        }
      }
    // A Cell that holds nothing but the pooled times, made to borrow its median().
    Cell all;
    all.landedSeconds = nearTimes;
    s.nearLanded = nearLanded;
    s.nearFights = nearFights;
    s.near = nearFights ? static_cast<double>(nearLanded) / nearFights : 0;
    s.nearMedian = all.median();
  }
  return o.str();
}

// Zone heights against the goals they decide, with the scene's marker: a
// few fights per cell, enough to see where each goal is met.
std::string sweep(const Args& a, int fights) {
  std::ostringstream o;
  o << "| Zone (px) | 0.25 s near landed | 0.25 s far, hardest grade | 0.25 s near median (s) | 0.35 s near landed "
       "| hold near landed | hold far landed |\n|---|---|---|---|---|---|---|\n";
  // Steps of whole pixels are exact in a float, so the last row is 180 itself: 16 rows from 60 up.
  for (float zone = 60; zone <= 180; zone += 8) {
    Sizes s{zone, a.sizes.marker};
    // Plays each grade of one ground and returns the lowest share if min is set, otherwise the
    // plain mean over the grades. Shares of 0.9, 0.6 and 0.3 give 0.3 or 0.6. The median, when
    // asked for, is over the landings of all those grades together.
    auto share = [&](const SimPlayer& p, int ground, bool min, double* median) {
      double sum = 0, lo = 1;
      Cell all;
      for (int g = 0; g < gradesOn(ground); ++g) {
        const Cell c = playCell(p, ground, g, fights, s);
        sum += c.share();
        lo = std::min(lo, c.share());
        all.landedSeconds.insert(all.landedSeconds.end(), c.landedSeconds.begin(), c.landedSeconds.end());
      }
      if (median) *median = all.median();
      return min ? lo : sum / gradesOn(ground);
    };
    double med = 0;
    // The players are picked by position, so the order of kPlayers has to agree with the column
    // headings above.
    const double n25 = share(kPlayers[1], 0, false, &med);
    const double f25 = share(kPlayers[1], 1, true, nullptr);
    const double n35 = share(kPlayers[2], 0, false, nullptr);
    const double hn = share(kPlayers[4], 0, false, nullptr);
    const double hf = share(kPlayers[4], 1, false, nullptr);
    o << "| " << fmt("%.0f", zone) << " | " << fmt("%.0f %%", 100 * n25) << " | " << fmt("%.0f %%", 100 * f25) << " | "
      << (med > 0 ? fmt("%.1f", med) : std::string("–")) << " | " << fmt("%.0f %%", 100 * n35) << " | "
      << fmt("%.0f %%", 100 * hn) << " | " << fmt("%.0f %%", 100 * hf) << " |\n";
  }
  return o.str();
}

}  // namespace

int main(int argc, char** argv) {
  const Args a = parse(argc, argv);
  if (a.sweep) {
    // The sweep sets its own zone heights and fight count; of the flags, only the marker size
    // reaches it.
    std::cout << sweep(a, 20);
    return 0;
  }
  Summary sums[kPlayers.size()];
  // Has to run before the summary is written, which reads sums, though its rows come last on the
  // page.
  const std::string rows = table(a, sums);
  std::ostringstream page;
  // Plays no fight here: it is built to tell the sizes and travel in use, which the page prints in
  // place of the flags' values. The reach is half of both heights over the travel, so a zone of
  // 100 and a marker of 20 on 600 would give 0.100.
  FightBench probe(0, a.sizes, 1);
  const Sizes used = probe.sizes();
  const float travel = probe.travel();
  page << "# Reel fight table\n\n"
       << "Generated by `build/bench/fight_table --out docs/fight-table.md` (bench/fight_table.cpp). "
       << "Simulated players play " << a.fights
       << " seeded fights per cell through the reel button of the real trip scene, on the fixed step, "
       << "from distances of 5 to 10 metres, one fight after another as in a trip.\n\n"
       << "Players: the three reaction players see the bar (fish marker and zone) that long late and hold "
       << "Reel while the fish they saw was above the zone they saw; they aim with a spread of 0.03 of the "
       << "track, drawn again every 0.3 to 0.7 s, and change their thumb at most every 50 ms. "
       << "`rhythm` holds and lets go on a steady beat (0.3 to 0.8 s each, drawn per fight); `hold` holds "
       << "Reel all the fight.\n\n"
       << "Median landing is the median time from the first step of the fight to the landing, over the fights "
       << "landed.\n\n"
       << "Sizes (scene data, assets/scenes/Game.json): catch zone " << fmt("%.0f", used.zone)
       << " px high, fish marker " << fmt("%.0f", used.marker) << " px high, on a travel of " << fmt("%.0f", travel)
       << " px: the fish counts as inside while the two markers' centres are within "
       << fmt("%.3f", (used.zone + used.marker) / 2 / travel) << " of the travel.\n\n## Summary\n\n"
       << "| Player | Near ground landed | Near median (s) | Far ground's hardest grade landed |\n|---|---|---|---|\n";
  for (std::size_t i = 0; i < kPlayers.size(); ++i)
    page << "| " << kPlayers[i].name << " | " << sums[i].nearLanded << " of " << sums[i].nearFights << " ("
         << fmt("%.0f %%", 100 * sums[i].near) << ") | "
         << (sums[i].nearLanded ? fmt("%.1f", sums[i].nearMedian) : std::string("–")) << " | "
         << fmt("%.0f %%", 100 * sums[i].farHardest) << " (grade " << sums[i].farHardestGrade << ") |\n";
  // The goals and the fight count in this text are fixed words; the count has to be kept equal to
  // the one passed to sweep below.
  page << "\n## How the zone was sized\n\n"
       << "Catch zone heights with the scene's fish marker, 20 fights per cell (`fight_table --sweep`). "
       << "The goals: a 0.25 s player lands at least 80 % near and 50 % of the far ground's hardest grade in a "
       << "median of 10 to 25 s; a 0.35 s player lands at least 50 % near; holding Reel lands at most 10 %; "
       << "a 0.15 s player lands no fewer and faster than a 0.25 s one at every grade. The smallest zone that "
       << "meets them all, with a margin for the 0.35 s player, is the one chosen.\n\n"
       << sweep(a, 20);
  page << "\n## Every cell\n\n" << rows;
  std::cout << page.str();
  if (!a.out.empty()) std::ofstream(a.out) << page.str();
  return 0;
}
