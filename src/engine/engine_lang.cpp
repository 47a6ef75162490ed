// The engine's catalogue of texts and the change of language.
#include "engine/engine.h"
#include "engine/lang.h"

namespace hd {

namespace {

void relabel(GameObject& o, const Catalogue& texts) {
  if (o.label && !o.label->textId.empty() && o.label->textGeneration != texts.generation()) {
    o.label->textGeneration = texts.generation();
    o.label->put(texts.resolve(o.label->textId, o.label->textArgs));
  }
  for (const auto& c : o.children()) relabel(*c, texts);
}

}  // namespace

Catalogue& Engine::texts() {
  if (texts_) return *texts_;
  texts_ = std::make_unique<Catalogue>();
  texts_->setLog(config_.log);
  // First, so the other languages' names of things are checked against them.
  for (const auto& [key, a] : art().entries()) texts_->addEnglish("thing." + key, a.name);
  texts_->load(config_.assetsDir / "lang", config_.log);
  return *texts_;
}

bool Engine::setLanguage(std::string_view code) {
  Catalogue& t = texts();
  if (!t.setLanguage(code)) return false;
  for (Scene* s : {scene_.get(), persistent_.get()})
    if (s) {
      for (const auto& root : s->roots()) relabel(*root, t);
      for (const auto& root : s->templates()) relabel(*root, t);
    }
  return true;
}

void Engine::followLanguage(GameObject& root) { relabel(root, texts()); }

}  // namespace hd
