// The headless presenter shows nothing: the session takes its screenshots with Compose and
// WritePng, and tests inject input straight into the session.
#include "platform/present/presenter.h"

namespace orv::present {
namespace {

class HeadlessPresenter final : public Presenter {
public:
  bool Start(Screen& screen, InputSink sink) override {
    screen_ = &screen;
    sink_ = std::move(sink);
    return true;
  }
  void Stop() override {
    screen_ = nullptr;
    sink_ = nullptr;
  }
  void Invalidate(const gfx::Rect&) override {}
  void Resized() override {}
  const char* name() const override { return "headless"; }

private:
  Screen* screen_ = nullptr;
  InputSink sink_;
};

}  // namespace

std::unique_ptr<Presenter> CreateHeadlessPresenter() {
  return std::make_unique<HeadlessPresenter>();
}

}  // namespace orv::present
