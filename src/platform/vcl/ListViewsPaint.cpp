// How a list view looks: a sunken field; in report style a header of
// columns and one row per item (caption, then sub-items), otherwise one
// caption per line. Selected rows are highlighted; the focused item gets
// the focus rectangle.
#include <algorithm>

#include "platform/vcl/ListViews.h"
#include "platform/vcl/Painting.h"

void TCustomListView::PaintOn(TCanvas& canvas) {
  DrawSunkenField(canvas, Rect(0, 0, Width(), Height()), Enabled() ? Color() : clBtnFace);
  // Each row and header cell is the font's text height plus 4 pixels tall.
  const int line = canvas.TextHeight("") + 4;
  const bool report = ViewStyle() == vsReport;
  int y = 2;
  std::vector<int> widths;
  if (report) {
    // The column widths are gathered even when the header is hidden, because each report row lays
    // out its cells with them.
    for (int c = 0; c < Columns()->Count(); ++c) widths.push_back(Columns()->Items(c)->Width());
    if (ShowColumnHeaders()) {
      int x = 2;
      for (int c = 0; c < Columns()->Count(); ++c) {
        const TRect cell = Rect(x, y, x + widths[c], y + line);
        DrawButtonFace(canvas, cell, clBtnFace, false);
        // With a clear brush, the caption is drawn over the button face without painting a
        // background of its own.
        canvas.Brush().SetStyle(bsClear);
        canvas.TextRect(Rect(cell.Left + 1, cell.Top + 1, cell.Right - 2, cell.Bottom - 1), cell.Left + 4, cell.Top + 2,
                        Columns()->Items(c)->Caption());
        x += widths[c];
      }
      y += line;
    }
  }
  const TColor text = Enabled() ? canvas.Font().Color() : clGrayText;
  // Painting always starts at the first item. It stops once the next row would begin within 2
  // pixels of the bottom edge, so the items below that are not drawn.
  for (int i = 0; i < Items()->Count() && y < Height() - 2; ++i) {
    const TListItem* item = Items()->Item(i);
    const bool selected = item->Selected();
    int rowWidth = Width() - 4;
    // In report view without RowSelect, the highlight and the focus rectangle cover only the first
    // column. For example, widths {100, 60} give a row 100 pixels wide instead of the whole client
    // width.
    if (report && !widths.empty() && !RowSelect()) rowWidth = widths[0];
    const TRect row = Rect(2, y, 2 + rowWidth, y + line);
    if (selected) {
      canvas.Brush().SetStyle(bsSolid);
      canvas.Brush().SetColor(clHighlight);
      canvas.FillRect(row);
    }
    canvas.Brush().SetStyle(bsClear);
    canvas.Font().SetColor(selected ? clHighlightText : text);
    if (report && !widths.empty()) {
      int x = 2;
      for (int c = 0; c < static_cast<int>(widths.size()); ++c) {
        // Column c > 0 shows sub-item c - 1. An item with fewer sub-items than columns gets empty
        // cells.
        const AnsiString cell = c == 0 ? item->Caption()
                                : c - 1 < item->SubItems()->Count() ? item->SubItems()->Strings(c - 1)
                                                                    : AnsiString();
        // Without RowSelect, the highlight lies only under the caption, so the sub-item columns go
        // back to the normal text colour.
        if (c > 0 && !RowSelect()) canvas.Font().SetColor(text);
        canvas.TextRect(Rect(x, y, x + widths[c] - 2, y + line), x + 4, y + 2, cell);
        x += widths[c];
      }
    } else {
      canvas.TextRect(row, row.Left + 4, y + 2, item->Caption());
    }
    canvas.Font().SetColor(text);
    // A negative ItemIndex counts as 0. When nothing is chosen and the control has the focus, the
    // first item still gets the focus rectangle.
    if (Focused() && i == std::max(0, ItemIndex())) canvas.DrawFocusRect(row);
    y += line;
  }
}
