/*
 * Implements a tree control in three layers: TTreeNode holds one node's text, data pointer, image
 * indices, child list and expanded flag; TTreeNodes owns every node, keeps the root list and a
 * depth-first flat list that is rebuilt lazily after Changed clears FFlatValid; TCustomTreeView
 * lays rows out from that flat list and keeps the selection and in-place edit state. Structural
 * edits go through TTreeNodes::Attach and Detach followed by Changed, which repaints the view
 * unless an update count is open. Deletion runs with FDeleting set, and FreeNode calls the view's
 * NodeDeleting for each node while it is still linked, before unlinking and freeing it. Expansion,
 * selection and edits ask the view's veto events (OnExpanding, OnChanging, OnEditing) before
 * changing state, and they raise the matching after-events once the change is made.
 */
#include "platform/vcl/TreeView.h"

#include <algorithm>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/FlagScope.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/UpdateScope.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TextMetrics.h"

namespace {

// Throws EListError with the message "<what> index out of bounds (<index>)" and never returns, so
// callers can use it as a one-line bounds guard.
[[noreturn]] void ListIndexError(const char* what, int index) {
  throw EListError(AnsiString(what) + " index out of bounds (" + IntToStr(index) + ")");
}

// Removes the last whole character of text (a double-byte one as a unit).
void DeleteLastChar(AnsiString& text, int codePage) {
  if (text.empty()) return;
  // The scan starts from the front because a double-byte trail byte cannot be told from a lead
  // byte when reading backward. max(1, ...) makes sure the loop moves forward. For example, "a"
  // followed by a two-byte character gives last=0, then last=1 with i=3, so erase(1) leaves "a".
  size_t i = 0, last = 0;
  while (i < text.size()) {
    last = i;
    i += static_cast<size_t>(std::max(1, CharLengthAt(codePage, text, i)));
  }
  text.erase(last);
}

}  // namespace

TTreeNode::TTreeNode(TTreeNodes* owner) : FOwner(owner) {}

TTreeNode::~TTreeNode() = default;

const TClass& TTreeNode::StaticClass() {
  // The class record is built once, on the first call, and cached in a function-local static.
  static const TClass& record = TClassBuilder<TTreeNode>().Build();
  return record;
}

// Returns null when the node has no collection or the collection has no view; the setters below
// use this to skip the repaint.
TCustomTreeView* TTreeNode::TreeView() const { return FOwner != nullptr ? FOwner->Owner() : nullptr; }

void TTreeNode::SetText(const AnsiString& value) {
  // Only SetText skips unchanged values; the index and HasChildren setters always repaint.
  if (value == FText) return;
  FText = value;
  if (TCustomTreeView* view = TreeView()) view->Invalidate();
}

void TTreeNode::SetImageIndex(int value) {
  FImageIndex = value;
  if (TCustomTreeView* view = TreeView()) view->Invalidate();
}

void TTreeNode::SetSelectedIndex(int value) {
  FSelectedIndex = value;
  if (TCustomTreeView* view = TreeView()) view->Invalidate();
}

void TTreeNode::SetStateIndex(int value) {
  FStateIndex = value;
  if (TCustomTreeView* view = TreeView()) view->Invalidate();
}

TTreeNode* TTreeNode::Item(int index) const {
  // Indexes direct children only, unlike TTreeNodes::Item, which indexes the whole flat list.
  if (index < 0 || index >= Count()) ListIndexError("List", index);
  return FChildren[index];
}

void TTreeNode::SetHasChildren(bool value) {
  FHasChildren = value;
  if (TCustomTreeView* view = TreeView()) view->Invalidate();
}

int TTreeNode::Index() const {
  // Linear search in the parent's child list, or in the roots for a top-level node; a node missing
  // from that list gets the list's size.
  const std::vector<TTreeNode*>& siblings = FOwner->SiblingsOf(FParent);
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

int TTreeNode::AbsoluteIndex() const {
  // The position in depth-first order: with roots A (children B, C) and D, the flat list is A, B,
  // C, D, so D has index 3.
  const std::vector<TTreeNode*>& flat = FOwner->Flat();
  return static_cast<int>(std::find(flat.begin(), flat.end(), this) - flat.begin());
}

int TTreeNode::Level() const {
  int level = 0;
  // Counts ancestors, so roots are level 0 and their children are level 1.
  for (const TTreeNode* p = FParent; p != nullptr; p = p->FParent) ++level;
  return level;
}

TTreeNode* TTreeNode::GetFirstChild() const { return FChildren.empty() ? nullptr : FChildren.front(); }
TTreeNode* TTreeNode::GetLastChild() const { return FChildren.empty() ? nullptr : FChildren.back(); }

TTreeNode* TTreeNode::GetNextSibling() const {
  const std::vector<TTreeNode*>& siblings = FOwner->SiblingsOf(FParent);
  const int i = Index();
  return i + 1 < static_cast<int>(siblings.size()) ? siblings[i + 1] : nullptr;
}

TTreeNode* TTreeNode::GetPrevSibling() const {
  const std::vector<TTreeNode*>& siblings = FOwner->SiblingsOf(FParent);
  const int i = Index();
  return i > 0 ? siblings[i - 1] : nullptr;
}

TTreeNode* TTreeNode::GetNext() const {
  // The next node in depth-first order: the first child if there is one, otherwise the next
  // sibling of this node or of its nearest ancestor that has one. Each call searches the flat list
  // again.
  const std::vector<TTreeNode*>& flat = FOwner->Flat();
  const int i = AbsoluteIndex();
  return i + 1 < static_cast<int>(flat.size()) ? flat[i + 1] : nullptr;
}

TTreeNode* TTreeNode::GetPrev() const {
  const std::vector<TTreeNode*>& flat = FOwner->Flat();
  const int i = AbsoluteIndex();
  return i > 0 ? flat[i - 1] : nullptr;
}

bool TTreeNode::IsVisible() const {
  // A node is visible when every ancestor is expanded, so roots are always visible; scrolling is
  // not taken into account.
  for (const TTreeNode* p = FParent; p != nullptr; p = p->FParent)
    if (!p->FExpanded) return false;
  return true;
}

TTreeNode* TTreeNode::GetNextVisible() const {
  // Walks depth-first order and skips nodes under a collapsed ancestor; each step repeats the
  // flat-list search, so the cost grows with distance times tree size.
  for (TTreeNode* n = GetNext(); n != nullptr; n = n->GetNext())
    if (n->IsVisible()) return n;
  return nullptr;
}

TTreeNode* TTreeNode::GetPrevVisible() const {
  for (TTreeNode* n = GetPrev(); n != nullptr; n = n->GetPrev())
    if (n->IsVisible()) return n;
  return nullptr;
}

bool TTreeNode::HasAsParent(const TTreeNode* value) const {
  // Strict ancestor test: a node is not its own parent, and null gives false.
  if (value == nullptr) return false;
  for (const TTreeNode* p = FParent; p != nullptr; p = p->FParent)
    if (p == value) return true;
  return false;
}

void TTreeNode::SetExpanded(bool value) {
  if (value == FExpanded) return;
  TCustomTreeView* view = TreeView();
  if (value) {
    // Expanding needs HasChildren and then OnExpanding's consent; the handler runs before the
    // children check, so it can populate the node.
    if (!HasChildren()) return;
    if (view != nullptr && !view->CanExpand(this)) return;
    // The handler may have filled a node that only announced children.
    if (FChildren.empty()) return;
    FExpanded = true;
    // Changed runs before the Expanded event, so the flat cache is marked stale and a repaint is
    // queued before the handler runs.
    FOwner->Changed();
    if (view != nullptr) view->Expanded(this);
  } else {
    if (view != nullptr && !view->CanCollapse(this)) return;
    FExpanded = false;
    FOwner->Changed();
    // A selection that is now hidden moves up to this node.
    if (view != nullptr && view->FSelected != nullptr && view->FSelected->HasAsParent(this))
      view->SetSelected(this);
    if (view != nullptr) view->Collapsed(this);
  }
}

void TTreeNode::Expand(bool recurse) {
  // The parent expands first, so an OnExpanding handler that fills children runs before they are
  // visited. The recursion goes on even when this node's expansion was vetoed.
  SetExpanded(true);
  if (!recurse) return;
  // The child list is copied so that handlers that add or remove children cannot break the loop.
  const std::vector<TTreeNode*> children = FChildren;
  for (TTreeNode* child : children) child->Expand(true);
}

void TTreeNode::Collapse(bool recurse) {
  // Subtrees collapse bottom-up, so each node's OnCollapsing fires after its descendants' have
  // fired.
  if (recurse) {
    const std::vector<TTreeNode*> children = FChildren;
    for (TTreeNode* child : children) child->Collapse(true);
  }
  SetExpanded(false);
}

bool TTreeNode::Selected() const {
  TCustomTreeView* view = TreeView();
  return view != nullptr && view->FSelected == this;
}

void TTreeNode::SetSelected(bool value) {
  TCustomTreeView* view = TreeView();
  if (view == nullptr) return;
  // Clearing deselects only when this node is the current selection; otherwise nothing happens.
  if (value)
    view->SetSelected(this);
  else if (view->FSelected == this)
    view->SetSelected(nullptr);
}

bool TTreeNode::Focused() const {
  TCustomTreeView* view = TreeView();
  // True only when this node is selected and the view itself has focus.
  return view != nullptr && view->FSelected == this && view->Focused();
}

void TTreeNode::MakeVisible() {
  std::vector<TTreeNode*> parents;
  // Ancestors are collected and then expanded from the root down, because expanding a node hidden
  // under a collapsed parent would not show it. A veto at any level leaves this node hidden.
  for (TTreeNode* p = FParent; p != nullptr; p = p->FParent) parents.push_back(p);
  for (auto it = parents.rbegin(); it != parents.rend(); ++it) (*it)->SetExpanded(true);
}

void TTreeNode::Delete() { FOwner->Delete(this); }

void TTreeNode::DeleteChildren() {
  while (!FChildren.empty()) FOwner->Delete(FChildren.back());
  // Also covers a node that had no children, since FreeNode collapses the parent only when it
  // removes the last child.
  FExpanded = false;
}

void TTreeNode::MoveTo(TTreeNode* destination, TNodeAttachMode mode) {
  if (destination != nullptr) FOwner->CheckOwn(destination, "MoveTo");
  // Moving a node onto itself or into its own subtree would cut it off from the roots, so both
  // throw before anything is detached.
  if (destination == this || (destination != nullptr && destination->HasAsParent(this)))
    throw EInvalidOperation("Cannot move tree node \"" + FText + "\" into its own subtree");
  TTreeNode* oldParent = FParent;
  FOwner->Detach(this);
  FOwner->Attach(this, destination, mode);
  // A parent that just lost its last child is collapsed, so it does not stay expanded with nothing
  // under it.
  if (oldParent != nullptr && oldParent->FChildren.empty()) oldParent->FExpanded = false;
  FOwner->Changed();
}

bool TTreeNode::EditText() {
  TCustomTreeView* view = TreeView();
  // False when the node has no view, the view is read-only, or OnEditing vetoes.
  return view != nullptr && view->BeginEdit(this);
}

// Copies the node's values but not its children, parent or expanded state. FData is a pointer, so
// both nodes refer to the same data. A source that is not a node goes to the base Assign.
void TTreeNode::Assign(const TPersistent* source) {
  const auto* node = dynamic_cast<const TTreeNode*>(source);
  if (node == nullptr) {
    TPersistent::Assign(source);
    return;
  }
  FText = node->FText;
  FData = node->FData;
  FImageIndex = node->FImageIndex;
  FSelectedIndex = node->FSelectedIndex;
  FStateIndex = node->FStateIndex;
  FOverlayIndex = node->FOverlayIndex;
  FHasChildren = node->FHasChildren;
  if (TCustomTreeView* view = TreeView()) view->Invalidate();
}

// ---- TTreeNodes ----

TTreeNodes::TTreeNodes(TCustomTreeView* owner) : FOwner(owner) {}

TTreeNodes::~TTreeNodes() {
  // Whoever watches the nodes goes away with them: no events.
  std::vector<TTreeNode*> all = Flat();
  FRoots.clear();
  for (TTreeNode* node : all) delete node;
}

const TClass& TTreeNodes::StaticClass() {
  static const TClass& record = TClassBuilder<TTreeNodes>().Build();
  return record;
}

// The owning view is reported as the persistence owner.
TPersistent* TTreeNodes::GetOwner() const { return FOwner; }

const std::vector<TTreeNode*>& TTreeNodes::Flat() const {
  if (!FFlatValid) {
    FFlat.clear();
    // Depth-first without recursion, so a deep tree cannot exhaust the stack.
    std::vector<TTreeNode*> stack(FRoots.rbegin(), FRoots.rend());
    while (!stack.empty()) {
      TTreeNode* node = stack.back();
      stack.pop_back();
      FFlat.push_back(node);
      stack.insert(stack.end(), node->FChildren.rbegin(), node->FChildren.rend());
    }
    FFlatValid = true;
  }
  return FFlat;
}

// Counts nodes at every level, not only the roots.
int TTreeNodes::Count() const { return static_cast<int>(Flat().size()); }

TTreeNode* TTreeNodes::Item(int index) const {
  const std::vector<TTreeNode*>& flat = Flat();
  if (index < 0 || index >= static_cast<int>(flat.size())) ListIndexError("List", index);
  return flat[index];
}

std::vector<TTreeNode*>& TTreeNodes::SiblingsOf(TTreeNode* parent) {
  // A null parent stands for the root list. The reference is mutable because Attach and Detach
  // edit it in place.
  return parent == nullptr ? FRoots : parent->FChildren;
}

void TTreeNodes::CheckOwn(const TTreeNode* node, const char* operation) const {
  // Null passes the check; a node owned by a different collection throws.
  if (node != nullptr && node->FOwner != this)
    throw EInvalidOperation(AnsiString("Tree nodes of ") + Describe(FOwner) + ": " + operation +
                            ": the node belongs to another tree");
}

void TTreeNodes::Changed() {
  // The cache is dropped even inside BeginUpdate, so index and navigation queries stay correct;
  // only the repaint waits for EndUpdate.
  FFlatValid = false;
  if (FUpdateCount == 0 && FOwner != nullptr) FOwner->Invalidate();
}

// Only links the node and sets its parent; callers must call Changed. Add modes place the node
// among the relative's siblings (the roots when the relative is null), child modes place it under
// the relative, and naInsert places it just before the relative. For example, roots [A,B] with
// Insert before B gives [A,N,B]. Any other mode keeps the defaults and appends to the roots.
void TTreeNodes::Attach(TTreeNode* node, TTreeNode* relative, TNodeAttachMode mode) {
  TTreeNode* parent = nullptr;
  std::vector<TTreeNode*>* list = &FRoots;
  size_t at = FRoots.size();
  switch (mode) {
    case naAdd:
    case naAddFirst:
      parent = relative != nullptr ? relative->FParent : nullptr;
      list = &SiblingsOf(parent);
      at = mode == naAdd ? list->size() : 0;
      break;
    case naAddChild:
    case naAddChildFirst:
      parent = relative;
      list = &SiblingsOf(parent);
      at = mode == naAddChild ? list->size() : 0;
      break;
    case naInsert:
      parent = relative != nullptr ? relative->FParent : nullptr;
      list = &SiblingsOf(parent);
      at = relative != nullptr ? static_cast<size_t>(std::find(list->begin(), list->end(), relative) - list->begin())
                               : list->size();
      break;
  }
  list->insert(list->begin() + static_cast<ptrdiff_t>(at), node);
  node->FParent = parent;
}

// Unlinks the node without touching FFlatValid; the callers mark the cache stale themselves.
void TTreeNodes::Detach(TTreeNode* node) {
  std::vector<TTreeNode*>& list = SiblingsOf(node->FParent);
  list.erase(std::find(list.begin(), list.end(), node));
  node->FParent = nullptr;
}

TTreeNode* TTreeNodes::AttachNew(TTreeNode* relative, const AnsiString& text, void* data, TNodeAttachMode mode) {
  CheckOwn(relative, "adding a node");
  // Adding is refused while a deletion runs, so OnDeletion handlers cannot grow the tree that is
  // being freed.
  if (FDeleting) throw EInvalidOperation("Tree nodes of " + Describe(FOwner) + ": cannot add nodes while deleting");
  // Nodes are created here and freed only by FreeNode or by the collection's destructor.
  auto* node = new TTreeNode(this);
  node->FText = text;
  node->FData = data;
  Attach(node, relative, mode);
  Changed();
  return node;
}

// The public add functions differ only in attach mode and in whether a data pointer is passed.
TTreeNode* TTreeNodes::Add(TTreeNode* sibling, const AnsiString& text) { return AttachNew(sibling, text, nullptr, naAdd); }
TTreeNode* TTreeNodes::AddObject(TTreeNode* sibling, const AnsiString& text, void* data) {
  return AttachNew(sibling, text, data, naAdd);
}
TTreeNode* TTreeNodes::AddFirst(TTreeNode* sibling, const AnsiString& text) {
  return AttachNew(sibling, text, nullptr, naAddFirst);
}
TTreeNode* TTreeNodes::AddChild(TTreeNode* parent, const AnsiString& text) {
  return AttachNew(parent, text, nullptr, naAddChild);
}
TTreeNode* TTreeNodes::AddChildObject(TTreeNode* parent, const AnsiString& text, void* data) {
  return AttachNew(parent, text, data, naAddChild);
}
TTreeNode* TTreeNodes::AddChildFirst(TTreeNode* parent, const AnsiString& text) {
  return AttachNew(parent, text, nullptr, naAddChildFirst);
}
TTreeNode* TTreeNodes::Insert(TTreeNode* sibling, const AnsiString& text) {
  return AttachNew(sibling, text, nullptr, naInsert);
}
TTreeNode* TTreeNodes::InsertObject(TTreeNode* sibling, const AnsiString& text, void* data) {
  return AttachNew(sibling, text, data, naInsert);
}

void TTreeNodes::FreeNode(TTreeNode* node) {
  // Children first, in order, each told while still whole and in place.
  while (!node->FChildren.empty()) FreeNode(node->FChildren.front());
  // The view is told while the node still has its parent and siblings, so handlers can still read
  // Parent and Index.
  if (FOwner != nullptr) FOwner->NodeDeleting(node);
  TTreeNode* parent = node->FParent;
  Detach(node);
  if (parent != nullptr && parent->FChildren.empty()) parent->FExpanded = false;
  // No repaint here; Delete's exit guard calls Changed once for the whole subtree.
  FFlatValid = false;
  delete node;
}

void TTreeNodes::Delete(TTreeNode* node) {
  if (node == nullptr) return;
  CheckOwn(node, "Delete");
  // A Delete nested inside an OnDeletion handler throws, because FreeNode would be walking lists
  // that the handler had changed.
  if (FDeleting) throw EInvalidOperation("Tree nodes of " + Describe(FOwner) + ": a deletion is already running");
  // Listeners hear of the change once the deletion is over, however it ends.
  TScopeExit changed([this] { Changed(); });
  // Declared after the exit guard, so it is destroyed first: FDeleting is already reset when
  // Changed runs, and Changed still runs if a handler throws.
  TFlagScope deleting(FDeleting);
  FreeNode(node);
}

void TTreeNodes::Clear() {
  // Each Delete's Changed finds the update count open and skips the repaint; the scope's end
  // brings the single repaint.
  TUpdateScope update(*this);
  while (!FRoots.empty()) Delete(FRoots.back());
}

void TTreeNodes::BeginUpdate() { ++FUpdateCount; }

void TTreeNodes::EndUpdate() {
  // An unbalanced EndUpdate throws; the call that brings the count back to zero runs Changed and
  // repaints once.
  if (FUpdateCount == 0) throw EInvalidOperation("Tree nodes of " + Describe(FOwner) + ": EndUpdate without BeginUpdate");
  if (--FUpdateCount == 0) Changed();
}

void TTreeNodes::Assign(const TPersistent* source) {
  const auto* nodes = dynamic_cast<const TTreeNodes*>(source);
  if (nodes == nullptr) {
    TPersistent::Assign(source);
    return;
  }
  // Self-assignment returns early, since Clear would otherwise wipe the source before it is read.
  if (nodes == this) return;
  {
    TUpdateScope update(*this);
    Clear();
    // Copy level by level in depth-first order: a node's parent is copied
    // before it.
    std::vector<std::pair<const TTreeNode*, TTreeNode*>> stack;
    for (auto it = nodes->FRoots.rbegin(); it != nodes->FRoots.rend(); ++it) stack.push_back({*it, nullptr});
    std::vector<std::pair<TTreeNode*, bool>> expansions;
    while (!stack.empty()) {
      auto [from, parent] = stack.back();
      stack.pop_back();
      // Each copy is appended as the last child of its already-copied parent, or to the roots when
      // the parent is null, so sibling order is kept.
      TTreeNode* copy = AttachNew(parent, from->FText, from->FData, naAddChild);
      copy->Assign(from);
      expansions.push_back({copy, from->FExpanded});
      for (auto it = from->FChildren.rbegin(); it != from->FChildren.rend(); ++it) stack.push_back({*it, copy});
    }
    // Expanded flags are set directly after the whole tree exists, so no expansion events fire,
    // and a node without children is never marked expanded.
    for (auto& [node, expanded] : expansions) node->FExpanded = expanded && !node->FChildren.empty();
  }
}

// ---- TCustomTreeView ----

TCustomTreeView::TCustomTreeView(TComponent* owner)
    : TWinControl(owner), FItems(std::make_unique<TTreeNodes>(this)) {
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  SetBounds(0, 0, 121, 97);
  // Both image lists report changes through ImageListChange, which only repaints.
  FImageLink.SetOnChange(TNotifyEvent(this, &TCustomTreeView::ImageListChange));
  FStateImageLink.SetOnChange(TNotifyEvent(this, &TCustomTreeView::ImageListChange));
}

TCustomTreeView::~TCustomTreeView() = default;

void TCustomTreeView::BeforeDestruction() {
  // After Destroying, NodeDeleting no longer raises OnDeletion; clearing both pointers keeps
  // anything from holding nodes that the collection's destructor frees.
  Destroying();
  // Nodes go without events once the view is being destroyed.
  FSelected = nullptr;
  FEditNode = nullptr;
  TWinControl::BeforeDestruction();
}

const TClass& TCustomTreeView::StaticClass() {
  static const TClass& record = TClassBuilder<TCustomTreeView>().Build();
  return record;
}

const TClass& TTreeView::StaticClass() {
  static const TClass& record = []() -> const TClass& {
    // Registers the published properties in this order, with the default recorded for each one
    // where given, and then adds a factory for the class.
    TClassBuilder<TTreeView> b;
    TControl::PublishInherited<TTreeView>(b, published::Align, published::Anchors);
    b.Property("AutoExpand", &TTreeView::AutoExpand, &TTreeView::SetAutoExpand).Default(false);
    TControl::PublishInherited<TTreeView>(b, published::Color, published::Enabled, published::Font);
    b.Property("HideSelection", &TTreeView::HideSelection, &TTreeView::SetHideSelection)
        .Default(true)
        .Property("HotTrack", &TTreeView::HotTrack, &TTreeView::SetHotTrack)
        .Default(false)
        .Property("Images", &TTreeView::Images, &TTreeView::SetImages)
        .Property("Indent", &TTreeView::Indent, &TTreeView::SetIndent)
        .Default(kDefaultIndent)
        .Property("Items", &TTreeView::Items, &TTreeView::SetItems);
    TControl::PublishInherited<TTreeView>(b, published::ParentColor).Default(false);
    TControl::PublishInherited<TTreeView>(b, published::ParentFont, published::ParentShowHint, published::PopupMenu);
    b.Property("ReadOnly", &TTreeView::ReadOnly, &TTreeView::SetReadOnly)
        .Default(false)
        .Property("RowSelect", &TTreeView::RowSelect, &TTreeView::SetRowSelect)
        .Default(false)
        .Property("ShowButtons", &TTreeView::ShowButtons, &TTreeView::SetShowButtons)
        .Default(true);
    TControl::PublishInherited<TTreeView>(b, published::ShowHint);
    b.Property("ShowLines", &TTreeView::ShowLines, &TTreeView::SetShowLines)
        .Default(true)
        .Property("ShowRoot", &TTreeView::ShowRoot, &TTreeView::SetShowRoot)
        .Default(true)
        .Property("StateImages", &TTreeView::StateImages, &TTreeView::SetStateImages);
    TControl::PublishInherited<TTreeView>(b, published::TabOrder);
    TControl::PublishInherited<TTreeView>(b, published::TabStop).Default(true);
    TControl::PublishInherited<TTreeView>(b, published::Visible);
    b.Property("OnChange", &TTreeView::OnChange, &TTreeView::SetOnChange)
        .Property("OnChanging", &TTreeView::OnChanging, &TTreeView::SetOnChanging);
    TControl::PublishInherited<TTreeView>(b, published::OnClick);
    b.Property("OnCollapsed", &TTreeView::OnCollapsed, &TTreeView::SetOnCollapsed)
        .Property("OnCollapsing", &TTreeView::OnCollapsing, &TTreeView::SetOnCollapsing);
    TControl::PublishInherited<TTreeView>(b, published::OnDblClick);
    b.Property("OnDeletion", &TTreeView::OnDeletion, &TTreeView::SetOnDeletion)
        .Property("OnEdited", &TTreeView::OnEdited, &TTreeView::SetOnEdited)
        .Property("OnEditing", &TTreeView::OnEditing, &TTreeView::SetOnEditing);
    TControl::PublishInherited<TTreeView>(b, published::OnEnter, published::OnExit);
    b.Property("OnExpanded", &TTreeView::OnExpanded, &TTreeView::SetOnExpanded)
        .Property("OnExpanding", &TTreeView::OnExpanding, &TTreeView::SetOnExpanding);
    TControl::PublishInherited<TTreeView>(b, published::OnKeyDown, published::OnKeyPress, published::OnKeyUp,
                                          published::OnMouseDown, published::OnMouseMove, published::OnMouseUp);
    b.Factory();
    return b.Build();
  }();
  return record;
}

void TCustomTreeView::SetItems(TTreeNodes* value) {
  // The view keeps its own collection; the given one is copied node by node, and null throws.
  if (value == nullptr) throw EInvalidOperation(Describe(this) + ": Items cannot be nil");
  FItems->Assign(value);
}

void TCustomTreeView::SetSelected(TTreeNode* node) {
  // Reselecting the same node raises no events.
  if (node == FSelected) return;
  FItems->CheckOwn(node, "Selected");
  // The foreign-node check comes before OnChanging; a veto leaves both the selection and the
  // tree's expansion as they were.
  if (!CanChange(node)) return;
  // Showing a hidden target may raise expansion events before the selection moves; OnChange fires
  // last, after the repaint is queued.
  if (node != nullptr && !node->IsVisible()) node->MakeVisible();
  FSelected = node;
  Invalidate();
  Change(node);
}

void TCustomTreeView::SetImages(TCustomImageList* value) {
  if (value == FImages) return;
  // The change link and free notification are moved from the old list to the new one, so
  // Notification can clear the pointer if the list is destroyed.
  if (FImages != nullptr) {
    FImages->UnRegisterChanges(&FImageLink);
    FImages->RemoveFreeNotification(this);
  }
  FImages = value;
  if (FImages != nullptr) {
    FImages->RegisterChanges(&FImageLink);
    FImages->FreeNotification(this);
  }
  Invalidate();
}

void TCustomTreeView::SetStateImages(TCustomImageList* value) {
  if (value == FStateImages) return;
  if (FStateImages != nullptr) {
    FStateImages->UnRegisterChanges(&FStateImageLink);
    FStateImages->RemoveFreeNotification(this);
  }
  FStateImages = value;
  if (FStateImages != nullptr) {
    FStateImages->RegisterChanges(&FStateImageLink);
    FStateImages->FreeNotification(this);
  }
  Invalidate();
}

void TCustomTreeView::ImageListChange(TObject*) { Invalidate(); }

void TCustomTreeView::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  // Only removals matter: a destroyed image list must not be drawn or measured again.
  if (operation != opRemove) return;
  if (component == FImages) FImages = nullptr;
  if (component == FStateImages) FStateImages = nullptr;
}

void TCustomTreeView::SetIndent(int value) {
  // Zero is accepted; only negative indents throw.
  if (value < 0) throw EInvalidOperation(Describe(this) + ": Indent cannot be negative (" + IntToStr(value) + ")");
  FIndent = value;
  Invalidate();
}

void TCustomTreeView::SetShowRoot(bool value) {
  FShowRoot = value;
  Invalidate();
}

void TCustomTreeView::FontChanged() {
  TWinControl::FontChanged();
  Invalidate();
}

int TCustomTreeView::ItemHeight() const {
  // Row height is the font's text height plus padding above and below, raised to the image height
  // when there are images.
  int height = GetTextMetrics().TextHeight(*Font(), "") + 2 * kRowPadding;
  if (FImages != nullptr) height = std::max(height, FImages->Height());
  return height;
}

std::vector<TTreeNode*> TCustomTreeView::VisibleNodes() const {
  // Rows are in display order, meaning flat order with hidden nodes filtered out; a node's row
  // number is its position here.
  std::vector<TTreeNode*> rows;
  for (TTreeNode* node : FItems->Flat())
    if (node->IsVisible()) rows.push_back(node);
  return rows;
}

TTreeNode* TCustomTreeView::GetNodeAt(int x, int y) const {
  (void)x;
  if (y < 0) return nullptr;
  const std::vector<TTreeNode*> rows = VisibleNodes();
  // x is ignored, so any point in a row's band hits it. For example, with ItemHeight 18, y=40
  // gives row 2, which is the third visible node.
  const size_t row = static_cast<size_t>(y / ItemHeight());
  return row < rows.size() ? rows[row] : nullptr;
}

TRect TCustomTreeView::NodeRect(const TTreeNode* node, bool textOnly) const {
  const std::vector<TTreeNode*> rows = VisibleNodes();
  auto it = std::find(rows.begin(), rows.end(), node);
  // A null or hidden node gets an empty rect.
  if (node == nullptr || it == rows.end()) return TRect{};
  const int h = ItemHeight();
  const int top = static_cast<int>(it - rows.begin()) * h;
  if (!textOnly) return Rect(0, top, ClientWidth(), top + h);
  // Text starts one indent per level, plus one more when ShowRoot is set. For example, Indent 19,
  // level 1 and ShowRoot give 38, before any image width and its 2-pixel gap.
  int left = FIndent * (node->Level() + (FShowRoot ? 1 : 0));
  if (FImages != nullptr) left += FImages->Width() + 2;
  const int width = GetTextMetrics().TextWidth(*Font(), node->Text()) + 4;
  return Rect(left, top, left + width, top + h);
}

bool TCustomTreeView::BeginEdit(TTreeNode* node) {
  // Null or read-only returns false without raising any event.
  if (node == nullptr || FReadOnly) return false;
  FItems->CheckOwn(node, "BeginEdit");
  // An edit already running is committed, not cancelled, before the new one starts.
  if (FEditNode != nullptr) EndEdit(false);
  bool allow = true;
  if (FOnEditing) FOnEditing(this, node, allow);
  if (!allow) return false;
  FEditNode = node;
  FEditorText = node->Text();
  return true;
}

void TCustomTreeView::EndEdit(bool cancel) {
  TTreeNode* node = FEditNode;
  if (node == nullptr) return;
  // Edit state is cleared before OnEdited runs, so a handler that starts another edit is not
  // undone here.
  FEditNode = nullptr;
  AnsiString text = FEditorText;
  FEditorText.clear();
  if (cancel) return;
  if (FOnEdited) FOnEdited(this, node, text);
  // The handler may have deleted the node.
  const auto& flat = FItems->Flat();
  // The text is applied only when the node is still in the tree; SetText ignores it when it is
  // unchanged.
  if (std::find(flat.begin(), flat.end(), node) != flat.end()) node->SetText(text);
}

bool TCustomTreeView::CanChange(TTreeNode* node) {
  // Each Can* check starts with allow=true, so when no handler is set the action is allowed.
  bool allow = true;
  if (FOnChanging) FOnChanging(this, node, allow);
  return allow;
}

void TCustomTreeView::Change(TTreeNode* node) {
  if (FOnChange) FOnChange(this, node);
}

bool TCustomTreeView::CanExpand(TTreeNode* node) {
  bool allow = true;
  if (FOnExpanding) FOnExpanding(this, node, allow);
  return allow;
}

void TCustomTreeView::Expanded(TTreeNode* node) {
  if (FOnExpanded) FOnExpanded(this, node);
}

bool TCustomTreeView::CanCollapse(TTreeNode* node) {
  bool allow = true;
  if (FOnCollapsing) FOnCollapsing(this, node, allow);
  return allow;
}

void TCustomTreeView::Collapsed(TTreeNode* node) {
  if (FOnCollapsed) FOnCollapsed(this, node);
}

// Only raises OnDeletion; the node is freed by TTreeNodes::FreeNode after this returns.
void TCustomTreeView::Delete(TTreeNode* node) {
  if (FOnDeletion) FOnDeletion(this, node);
}

void TCustomTreeView::NodeDeleting(TTreeNode* node) {
  // Editing a deleted node is dropped without calling OnEdited.
  if (node == FEditNode) {
    FEditNode = nullptr;
    FEditorText.clear();
  }
  // The selection goes with its node, without events.
  if (node == FSelected) FSelected = nullptr;
  // OnDeletion is skipped once destruction has begun.
  if (!IsDestroying()) Delete(node);
}

void TCustomTreeView::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) {
    if (FEditNode != nullptr) EndEdit(false);
    if (TTreeNode* node = GetNodeAt(x, y)) {
      // The expand button occupies the indent just left of the text. For example, Indent 19 at
      // level 0 with ShowRoot gives x in [0,19). Without ShowRoot the band for roots is [-19,0),
      // so roots cannot be toggled by a click.
      const int buttonRight = FIndent * (node->Level() + (FShowRoot ? 1 : 0));
      const bool onButton = FShowButtons && node->HasChildren() && x >= buttonRight - FIndent && x < buttonRight;
      if (onButton)
        node->SetExpanded(!node->Expanded());
      else
        SetSelected(node);
    }
  }
  // The base handler runs for every button, after selection or expansion has already changed.
  TWinControl::MouseDown(button, shift, x, y);
}

void TCustomTreeView::DblClick() {
  TWinControl::DblClick();
  // The base handler (OnDblClick) runs before the selected node's expansion is toggled.
  if (FSelected != nullptr) FSelected->SetExpanded(!FSelected->Expanded());
}

void TCustomTreeView::KeyDown(uint16_t& key, TShiftState shift) {
  // While editing, Return commits and Escape cancels; all other keys return here without reaching
  // the base handler.
  if (FEditNode != nullptr) {
    // The in-place editor has the keys.
    if (key == VK_RETURN || key == VK_ESCAPE) {
      EndEdit(key == VK_ESCAPE);
      key = 0;
    }
    return;
  }
  TWinControl::KeyDown(key, shift);
  // Keys that the base handler consumed, and keys with modifiers, are left alone.
  if (key == 0 || !shift.Empty()) return;
  const std::vector<TTreeNode*> rows = VisibleNodes();
  if (rows.empty()) return;
  TTreeNode* current = FSelected;
  switch (key) {
    case VK_DOWN:
      // With no selection, both Down and Up pick the first row; at either end the selection stays
      // where it is.
      SetSelected(current == nullptr ? rows.front() : (current->GetNextVisible() ? current->GetNextVisible() : current));
      break;
    case VK_UP:
      SetSelected(current == nullptr ? rows.front() : (current->GetPrevVisible() ? current->GetPrevVisible() : current));
      break;
    case VK_HOME: SetSelected(rows.front()); break;
    case VK_END: SetSelected(rows.back()); break;
    case VK_RIGHT:
      // Right expands a collapsed node, or steps into the first child of one that is already
      // expanded.
      if (current == nullptr) break;
      if (!current->Expanded())
        current->SetExpanded(true);
      else if (current->GetFirstChild() != nullptr)
        SetSelected(current->GetFirstChild());
      break;
    case VK_LEFT:
      // Left collapses an expanded node, or otherwise moves to its parent.
      if (current == nullptr) break;
      if (current->Expanded())
        current->SetExpanded(false);
      else if (current->Parent() != nullptr)
        SetSelected(current->Parent());
      break;
    case VK_F2: BeginEdit(current); break;
    // Keys that are not handled return without being zeroed, so they keep propagating.
    default: return;
  }
  key = 0;
}

void TCustomTreeView::KeyPress(char& key) {
  if (FEditNode == nullptr) {
    TWinControl::KeyPress(key);
    return;
  }
  const auto byte = static_cast<unsigned char>(key);
  // While editing, byte 8 (backspace) removes one whole character in the font's code page. Tab and
  // bytes 32 and above, including high bytes, are appended; other control bytes are dropped. The
  // key is zeroed in every case.
  if (byte == 8)
    DeleteLastChar(FEditorText, EditCodePage(*Font()));
  else if (byte >= 32 || byte == '\t')
    FEditorText.push_back(key);
  key = 0;
}
