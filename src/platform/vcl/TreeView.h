// The tree view with its nodes. Headless like every control here: the tree
// rows are laid out through the text metrics provider so that mouse presses
// hit what a person would see, owner drawing is a hook called with the
// computed rectangles, and nothing is drawn.
//
// Code against user. A tree view's selection raises OnChanging (may veto)
// and OnChange whether code or the user moves it, as the native tree did;
// expanding and collapsing ask OnExpanding and OnCollapsing from code too.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/rtl/Types.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Events.h"
#include "platform/vcl/ImgList.h"

class TTreeNode;
class TTreeNodes;
class TCustomTreeView;

// ---- Tree view ----

KULR_ENUM(TNodeAttachMode, naAdd, naAddFirst, naAddChild, naAddChildFirst, naInsert)

// void(Sender, Node, var AllowChange)
KULR_EVENT(TTVChangingEvent, TObject*, TTreeNode*, bool&);
// void(Sender, Node)
KULR_EVENT(TTVChangedEvent, TObject*, TTreeNode*);
// void(Sender, Node, var AllowExpansion): OnExpanding and OnCollapsing.
KULR_EVENT(TTVExpandingEvent, TObject*, TTreeNode*, bool&);
// void(Sender, Node): OnExpanded, OnCollapsed and OnDeletion.
KULR_EVENT(TTVExpandedEvent, TObject*, TTreeNode*);
// void(Sender, Node, var AllowEdit)
KULR_EVENT(TTVEditingEvent, TObject*, TTreeNode*, bool&);
// void(Sender, Node, var S): S is the new text; the handler may change it
// (setting it back to the node's text refuses the edit).
KULR_EVENT(TTVEditedEvent, TObject*, TTreeNode*, AnsiString&);

// One node: text, data, images, its children in order. Nodes belong to
// their tree's TTreeNodes, which makes and frees them; never free a node
// yourself (Delete it).
class TTreeNode : public TPersistent {
  KULR_CLASS(TTreeNode, TPersistent)

  explicit TTreeNode(TTreeNodes* owner);
  ~TTreeNode() override;

  TTreeNodes* Owner() const { return FOwner; }
  TCustomTreeView* TreeView() const;

  const AnsiString& Text() const { return FText; }
  void SetText(const AnsiString& value);
  void* Data() const { return FData; }
  void SetData(void* value) { FData = value; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int value);
  int SelectedIndex() const { return FSelectedIndex; }
  void SetSelectedIndex(int value);
  int StateIndex() const { return FStateIndex; }
  void SetStateIndex(int value);
  int OverlayIndex() const { return FOverlayIndex; }
  void SetOverlayIndex(int value) { FOverlayIndex = value; }

  // ---- Structure ----
  TTreeNode* Parent() const { return FParent; }
  int Count() const { return static_cast<int>(FChildren.size()); }
  // EListError "List index out of bounds (i)".
  TTreeNode* Item(int index) const;
  // Whether the node shows an expand button: it has children, or
  // HasChildren was set.
  bool HasChildren() const { return FHasChildren || !FChildren.empty(); }
  void SetHasChildren(bool value);
  // The place among its siblings.
  int Index() const;
  // The place in depth-first order over the whole tree (Items[]).
  int AbsoluteIndex() const;
  // 0 for a root node.
  int Level() const;
  bool IsFirstNode() const { return FParent == nullptr && Index() == 0; }
  TTreeNode* GetFirstChild() const;
  TTreeNode* GetLastChild() const;
  TTreeNode* GetNextSibling() const;
  TTreeNode* GetPrevSibling() const;
  // Depth-first neighbours over the whole tree; null at the ends.
  TTreeNode* GetNext() const;
  TTreeNode* GetPrev() const;
  // Neighbours among the nodes a person can see (every parent expanded).
  TTreeNode* GetNextVisible() const;
  TTreeNode* GetPrevVisible() const;
  // Every parent expanded.
  bool IsVisible() const;
  bool HasAsParent(const TTreeNode* value) const;

  // ---- State ----
  // Setting asks OnExpanding/OnCollapsing (a veto keeps the state), then
  // raises OnExpanded/OnCollapsed. A node without children keeps
  // Expanded false.
  bool Expanded() const { return FExpanded; }
  void SetExpanded(bool value);
  void Expand(bool recurse);
  void Collapse(bool recurse);
  // Setting true selects the node as the tree's Selected does (OnChanging,
  // OnChange); false clears the selection when this node holds it.
  bool Selected() const;
  void SetSelected(bool value);
  bool Focused() const;
  // Expands every parent.
  void MakeVisible();

  // ---- Changes ----
  // Deletes the node and its children: OnDeletion for each, every node
  // after its children (in their order) and before it leaves the tree.
  void Delete();
  void DeleteChildren();
  // Moves the node (with its children) relative to destination; a move into
  // its own subtree raises EInvalidOperation. Null destination with naAdd /
  // naAddFirst moves it to the end / start of the roots.
  void MoveTo(TTreeNode* destination, TNodeAttachMode mode);
  // Starts the in-place edit of the text (see TCustomTreeView::BeginEdit).
  bool EditText();
  // Copies text, data and images (not the children) from another node.
  void Assign(const TPersistent* source) override;

private:
  friend class TTreeNodes;
  friend class TCustomTreeView;

  TTreeNodes* FOwner;
  TTreeNode* FParent = nullptr;
  std::vector<TTreeNode*> FChildren;
  AnsiString FText;
  void* FData = nullptr;
  int FImageIndex = -1;
  int FSelectedIndex = -1;
  int FStateIndex = -1;
  int FOverlayIndex = -1;
  bool FExpanded = false;
  bool FHasChildren = false;
};

// Every node of one tree view, Items[] by absolute index (depth-first:
// each node, then its children, then its next sibling).
class TTreeNodes : public TPersistent {
  KULR_CLASS(TTreeNodes, TPersistent)

  explicit TTreeNodes(TCustomTreeView* owner);
  ~TTreeNodes() override;

  TCustomTreeView* Owner() const { return FOwner; }
  int Count() const;
  // By absolute index; EListError "List index out of bounds (i)".
  TTreeNode* Item(int index) const;
  TTreeNode* operator[](int index) const { return Item(index); }
  TTreeNode* GetFirstNode() const { return FRoots.empty() ? nullptr : FRoots.front(); }

  // Adding. sibling/parent null means the root level. A node of another
  // tree raises EInvalidOperation.
  // After the last sibling of sibling.
  TTreeNode* Add(TTreeNode* sibling, const AnsiString& text);
  TTreeNode* AddObject(TTreeNode* sibling, const AnsiString& text, void* data);
  // Before the first sibling of sibling.
  TTreeNode* AddFirst(TTreeNode* sibling, const AnsiString& text);
  // The last child of parent.
  TTreeNode* AddChild(TTreeNode* parent, const AnsiString& text);
  TTreeNode* AddChildObject(TTreeNode* parent, const AnsiString& text, void* data);
  TTreeNode* AddChildFirst(TTreeNode* parent, const AnsiString& text);
  // Right before sibling (at the end of the roots when sibling is null).
  TTreeNode* Insert(TTreeNode* sibling, const AnsiString& text);
  TTreeNode* InsertObject(TTreeNode* sibling, const AnsiString& text, void* data);

  // Deletes node and its children; null is ignored.
  void Delete(TTreeNode* node);
  void Clear();

  // Holds the tree's repainting back until the outermost EndUpdate.
  void BeginUpdate();
  // EInvalidOperation without BeginUpdate.
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }

  // From another TTreeNodes: the whole tree copied (texts, data, images,
  // expansion).
  void Assign(const TPersistent* source) override;

protected:
  TPersistent* GetOwner() const override;

private:
  friend class TTreeNode;
  friend class TCustomTreeView;

  TTreeNode* AttachNew(TTreeNode* relative, const AnsiString& text, void* data, TNodeAttachMode mode);
  void Attach(TTreeNode* node, TTreeNode* relative, TNodeAttachMode mode);
  void Detach(TTreeNode* node);
  std::vector<TTreeNode*>& SiblingsOf(TTreeNode* parent);
  void CheckOwn(const TTreeNode* node, const char* operation) const;
  void FreeNode(TTreeNode* node);
  void Changed();
  const std::vector<TTreeNode*>& Flat() const;

  TCustomTreeView* FOwner;
  std::vector<TTreeNode*> FRoots;
  mutable std::vector<TTreeNode*> FFlat;  // depth-first cache
  mutable bool FFlatValid = false;
  int FUpdateCount = 0;
  bool FDeleting = false;
};

// A tree of nodes shown as rows: every node whose parents are all expanded
// is a row, ItemHeight high (the text height plus 2 * kRowPadding, at least
// the image height), indented Indent per level (one level more with
// ShowRoot). The selection raises OnChanging/OnChange from code and user
// alike; clicks, arrows (Up/Down move, Right expands or goes to the first
// child, Left collapses or goes to the parent) and F2 (edit) are the user's.
//
// Deleting the selected node (or a parent of it) clears the selection
// without events.
//
// In-place editing: BeginEdit (F2, or EditText) asks OnEditing (and is
// refused on a ReadOnly tree); while editing, typed bytes go to EditorText
// (Backspace removes one whole character, a double-byte one included),
// Enter ends the edit (OnEdited with the new text, which the handler may
// change, then the node takes it) and Esc cancels it (the node keeps its
// text, no OnEdited).
class TCustomTreeView : public TWinControl {
  KULR_CLASS(TCustomTreeView, TWinControl)

  static constexpr int kRowPadding = 1;
  static constexpr int kDefaultIndent = 19;

  explicit TCustomTreeView(TComponent* owner);
  ~TCustomTreeView() override;
  void BeforeDestruction() override;

  TTreeNodes* Items() const { return FItems.get(); }
  // Copies the nodes of value.
  void SetItems(TTreeNodes* value);

  // Code and user alike: OnChanging (may veto), then OnChange. A node of
  // another tree raises EInvalidOperation.
  TTreeNode* Selected() const { return FSelected; }
  void SetSelected(TTreeNode* node);

  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* value);
  TCustomImageList* StateImages() const { return FStateImages; }
  void SetStateImages(TCustomImageList* value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value) { FReadOnly = value; }
  int Indent() const { return FIndent; }
  // EInvalidOperation for a negative indent.
  void SetIndent(int value);
  bool ShowButtons() const { return FShowButtons; }
  void SetShowButtons(bool value) { FShowButtons = value; }
  bool ShowLines() const { return FShowLines; }
  void SetShowLines(bool value) { FShowLines = value; }
  bool ShowRoot() const { return FShowRoot; }
  void SetShowRoot(bool value);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool value) { FHideSelection = value; }
  bool AutoExpand() const { return FAutoExpand; }
  void SetAutoExpand(bool value) { FAutoExpand = value; }
  bool RowSelect() const { return FRowSelect; }
  void SetRowSelect(bool value) { FRowSelect = value; }
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool value) { FHotTrack = value; }

  // ---- Geometry ----
  int ItemHeight() const;
  // The visible nodes in row order.
  std::vector<TTreeNode*> VisibleNodes() const;
  // The node in the row at y (x is not checked, as with row selection);
  // null below the last row.
  TTreeNode* GetNodeAt(int x, int y) const;
  // The row of a visible node: the text part (textOnly) or the whole row;
  // an empty rectangle for a node that is not visible.
  TRect NodeRect(const TTreeNode* node, bool textOnly) const;

  // ---- In-place edit ----
  bool IsEditing() const { return FEditNode != nullptr; }
  TTreeNode* EditNode() const { return FEditNode; }
  const AnsiString& EditorText() const { return FEditorText; }
  void SetEditorText(const AnsiString& value) { FEditorText = value; }
  // False when the tree is read-only, OnEditing refuses or node is null.
  bool BeginEdit(TTreeNode* node);
  // cancel: the node keeps its text and OnEdited is not raised.
  void EndEdit(bool cancel);

  // ---- Events ----
  const TTVChangingEvent& OnChanging() const { return FOnChanging; }
  void SetOnChanging(const TTVChangingEvent& h) { FOnChanging = h; }
  const TTVChangedEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TTVChangedEvent& h) { FOnChange = h; }
  const TTVExpandingEvent& OnExpanding() const { return FOnExpanding; }
  void SetOnExpanding(const TTVExpandingEvent& h) { FOnExpanding = h; }
  const TTVExpandedEvent& OnExpanded() const { return FOnExpanded; }
  void SetOnExpanded(const TTVExpandedEvent& h) { FOnExpanded = h; }
  const TTVExpandingEvent& OnCollapsing() const { return FOnCollapsing; }
  void SetOnCollapsing(const TTVExpandingEvent& h) { FOnCollapsing = h; }
  const TTVExpandedEvent& OnCollapsed() const { return FOnCollapsed; }
  void SetOnCollapsed(const TTVExpandedEvent& h) { FOnCollapsed = h; }
  const TTVExpandedEvent& OnDeletion() const { return FOnDeletion; }
  void SetOnDeletion(const TTVExpandedEvent& h) { FOnDeletion = h; }
  const TTVEditingEvent& OnEditing() const { return FOnEditing; }
  void SetOnEditing(const TTVEditingEvent& h) { FOnEditing = h; }
  const TTVEditedEvent& OnEdited() const { return FOnEdited; }
  void SetOnEdited(const TTVEditedEvent& h) { FOnEdited = h; }

  // ---- User input ----
  // A left press selects the node in that row (a press on its button, left
  // of the text, toggles the expansion); a double click toggles it.
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void DblClick() override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(char& key) override;

  void Notification(TComponent* component, TOperation operation) override;

protected:
  virtual bool CanChange(TTreeNode* node);
  virtual void Change(TTreeNode* node);
  virtual bool CanExpand(TTreeNode* node);
  virtual void Expanded(TTreeNode* node);
  virtual bool CanCollapse(TTreeNode* node);
  virtual void Collapsed(TTreeNode* node);
  virtual void Delete(TTreeNode* node);
  void FontChanged() override;

private:
  friend class TTreeNode;
  friend class TTreeNodes;

  // A node of this tree is going away: selection, edit and drop targets
  // forget it.
  void NodeDeleting(TTreeNode* node);
  void ImageListChange(TObject* sender);

  std::unique_ptr<TTreeNodes> FItems;
  TTreeNode* FSelected = nullptr;
  TTreeNode* FEditNode = nullptr;
  AnsiString FEditorText;
  TCustomImageList* FImages = nullptr;
  TCustomImageList* FStateImages = nullptr;
  TChangeLink FImageLink;
  TChangeLink FStateImageLink;
  bool FReadOnly = false;
  int FIndent = kDefaultIndent;
  bool FShowButtons = true;
  bool FShowLines = true;
  bool FShowRoot = true;
  bool FHideSelection = true;
  bool FAutoExpand = false;
  bool FRowSelect = false;
  bool FHotTrack = false;
  TTVChangingEvent FOnChanging;
  TTVChangedEvent FOnChange;
  TTVExpandingEvent FOnExpanding;
  TTVExpandedEvent FOnExpanded;
  TTVExpandingEvent FOnCollapsing;
  TTVExpandedEvent FOnCollapsed;
  TTVExpandedEvent FOnDeletion;
  TTVEditingEvent FOnEditing;
  TTVEditedEvent FOnEdited;
};

class TTreeView : public TCustomTreeView {
  KULR_CLASS(TTreeView, TCustomTreeView)
  using TCustomTreeView::TCustomTreeView;
};
