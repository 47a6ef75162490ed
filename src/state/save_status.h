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
    const std::size_t c = static_cast<std::size_t>(channel);
    if (reasons_[c] == reason && ids_[c] == id) return;
    if (!reason.empty()) everFailed_ = true;
    reasons_[c] = std::move(reason);
    ids_[c] = reasons_[c].empty() ? std::string() : std::move(id);
    ++generation_;
  }
  void clear(SaveChannel channel) { set(channel, {}); }
  const std::string& reason(SaveChannel channel) const { return reasons_[static_cast<std::size_t>(channel)]; }
  bool any() const {
    for (const std::string& r : reasons_)
      if (!r.empty()) return true;
    return false;
  }
  // The banner text, empty while every channel saves.
  std::string banner() const {
    const std::string r = reason();
    return r.empty() ? r : "Progress can't be saved: " + r;
  }
  // The first channel's reason ("the disk is full"); empty when all save.
  std::string reason() const {
    for (const std::string& r : reasons_)
      if (!r.empty()) return r;
    return {};
  }
  // The catalogue id of reason(), empty when that reason has none.
  const std::string& reasonId() const {
    for (std::size_t c = 0; c < reasons_.size(); ++c)
      if (!reasons_[c].empty()) return ids_[c];
    return ids_.back();
  }
  // Set once any channel has failed in this run (the console's exit status).
  bool everFailed() const { return everFailed_; }
  // Raised on every change, so the banner is redrawn only then.
  std::uint64_t generation() const { return generation_; }

 private:
  std::uint64_t generation_ = 0;
  std::array<std::string, static_cast<std::size_t>(SaveChannel::Count)> reasons_;
  std::array<std::string, static_cast<std::size_t>(SaveChannel::Count)> ids_;
  bool everFailed_ = false;
};

}  // namespace hd
