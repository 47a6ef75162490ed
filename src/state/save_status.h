#pragma once
// Why progress cannot be saved right now, as the banner tells the player.
// Each way of saving reports through its own channel, so one that works
// again does not hide another that still fails; an empty reason means the
// channel works.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace hd {

enum class SaveChannel : std::size_t { Disk, Browser, Count };

class SaveProblems {
 public:
  // `reason` finishes the banner's sentence ("the disk is full"); `id`, when
  // given, is the same in the catalogue, so the banner follows the language.
  void set(SaveChannel channel, std::string reason, std::string id = {}) {
    Problem& p = problems_[static_cast<std::size_t>(channel)];
    if (reason.empty()) id.clear();
    if (p.reason == reason && p.id == id) return;
    if (!reason.empty()) everFailed_ = true;
    p = {std::move(reason), std::move(id)};
    ++generation_;
  }
  void clear(SaveChannel channel) { set(channel, {}); }
  const std::string& reason(SaveChannel channel) const { return problems_[static_cast<std::size_t>(channel)].reason; }
  bool any() const { return first() != nullptr; }
  // The banner text, empty while every channel saves.
  std::string banner() const {
    const std::string r = reason();
    return r.empty() ? r : "Progress can't be saved: " + r;
  }
  // The first failing channel's reason ("the disk is full") and its
  // catalogue id (empty when it has none); both empty when all save.
  std::string reason() const { return first() ? first()->reason : std::string(); }
  std::string reasonId() const { return first() ? first()->id : std::string(); }
  // Set once any channel has failed in this run (the console's exit status).
  bool everFailed() const { return everFailed_; }
  // Raised on every change, so the banner is redrawn only then.
  std::uint64_t generation() const { return generation_; }

 private:
  struct Problem {
    std::string reason, id;
  };
  const Problem* first() const {
    for (const Problem& p : problems_)
      if (!p.reason.empty()) return &p;
    return nullptr;
  }
  std::uint64_t generation_ = 0;
  std::array<Problem, static_cast<std::size_t>(SaveChannel::Count)> problems_;
  bool everFailed_ = false;
};

}  // namespace hd
