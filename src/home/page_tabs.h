#pragma once
// A page switcher's tabs: the tab of the page on show is drawn in the marked
// colours, the others in their own. Tabs and pages pair up by place in the
// two lists; a tab named more than once stands for each of its pages.
#include <string>
#include <vector>

#include "engine/controller.h"

namespace hd {

class PageTabs : public ControllerOf<PageTabs> {
 public:
  static constexpr const char* kClassName = "PageTabs";
  static void Describe(ClassBuilder<PageTabs>& b);

  ObjectList tabs, pages;
  std::string marked = "#f0a500";      // the marked tab's fill
  std::string markedText = "#3b2f1e";  // and its letters

  void Start() override;
  void Update() override;

 private:
  struct Own {
    ObjectRef tab;
    Color fill, text;
  };
  std::vector<Own> own_;  // each tab's colours as the scene gave them
  Color fill_{}, text_{};
};

}  // namespace hd
