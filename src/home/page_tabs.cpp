/*
 * Recolours tabs to follow the visible page. Start saves each tab's own colours, and Update picks
 * between those and the marked pair every frame.
 */
#include "home/page_tabs.h"

namespace hd {

void PageTabs::Describe(ClassBuilder<PageTabs>& b) { HD_FIELDS(b, PageTabs, tabs, pages, marked, markedText) }

void PageTabs::Start() {
  fill_ = parseColor(marked).value_or(Color{240, 165, 0, 255});
  text_ = parseColor(markedText).value_or(Color{59, 47, 30, 255});
  for (const ObjectRef& t : tabs) {
    if (!t || !t->image) continue;
    // A tab listed for several pages is saved once.
    bool seen = false;
    for (const Own& o : own_) seen = seen || o.tab.is(t);
    if (!seen) own_.push_back({t, t->image->color, t->label ? t->label->color : Color{}});
  }
  Update();
}

void PageTabs::Update() {
  for (const Own& o : own_) {
    GameObject* t = o.tab;
    if (!t) continue;
    // One visible page among those paired with the tab is enough.
    bool on = false;
    for (std::size_t i = 0; i < tabs.size() && i < pages.size(); ++i)
      on = on || (tabs[i].is(t) && IsActive(pages[i]));
    t->image->color = on ? fill_ : o.fill;
    if (t->label) t->label->setColor(on ? text_ : o.text);
  }
}

}  // namespace hd
