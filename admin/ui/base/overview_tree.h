#pragma once

#include <memory>

class TTreeDataClass;

// The overview tree as pages and editors see it: the selected node, adding a child to it, telling
// the tree a node's data changed, removing a node with its subtree, and a rebuild from the
// database queued to the event loop (never run inside the caller's handler).
class TOverviewTree {
public:
    virtual ~TOverviewTree();

    // The selected node's data, or nullptr when nothing is selected.
    virtual TTreeDataClass* selected_node() = 0;
    // Adds a node below parent (nullptr: below the selected node) and returns its data, which the
    // tree owns.
    virtual TTreeDataClass* add_child(TTreeDataClass* parent, std::unique_ptr<TTreeDataClass> data) = 0;
    // The node's data changed: its text and state are shown anew.
    virtual void node_changed(TTreeDataClass* node) = 0;
    // Removes the node and its subtree; their data is freed.
    virtual void remove_node(TTreeDataClass* node) = 0;
    // Reloads the whole tree from the database on the next turn of the event loop.
    virtual void queue_rebuild() = 0;
};
