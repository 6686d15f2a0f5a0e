// Painting a form to an image: a condition-form-sized form with a select
// panel in each style (the largest form built from landed components until
// the report form arrives) against the floor of cairo filling the same
// surface once.
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <memory>

#include "components/SelectPnl.h"
#include "platform/paint/PaintDevice.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Painting.h"
#include "platform/vcl/Registration.h"

namespace {

TForm* MakeForm() {
  RegisterStandardClasses();
  RegisterSelectPnlClasses();
  auto* form = NewObject<TForm>(nullptr);
  form->SetBounds(0, 0, 615, 454);
  const TSelectStyle styles[] = {sp_Range, sp_Discrete, sp_UserChoice, sp_Range, sp_Discrete, sp_UserChoice};
  for (int i = 0; i < 6; ++i) {
    auto* panel = NewObject<TSelectPanel>(form);
    panel->SetParent(form);
    panel->SetStyle(styles[i]);
    panel->SetBounds(8 + (i % 2) * 300, 8 + (i / 2) * 140, 290, 130);
  }
  form->Show();
  return form;
}

void BM_PaintForm(benchmark::State& state) {
  TForm* form = MakeForm();
  for (auto _ : state) {
    auto image = PaintFormPicture(*form);
    benchmark::DoNotOptimize(image->Pixel(0, 0));
  }
  Free(form);
}
BENCHMARK(BM_PaintForm)->Unit(benchmark::kMicrosecond);

// The floor: one fill of a surface of the picture's size.
void BM_CairoFillFloor(benchmark::State& state) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 617, 476);
  cairo_t* cr = cairo_create(surface);
  for (auto _ : state) {
    cairo_set_source_rgb(cr, 0.75, 0.75, 0.75);
    cairo_paint(cr);
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_CairoFillFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
