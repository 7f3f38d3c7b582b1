// Doubly linked lists between two sentinel nodes.
#include <cstring>

#include "platform/exec/exec.h"

// The head's predecessor and the tail's successor stay null after the memset; that null successor
// is how FindName recognises the tail.
extern "C" void NewList(struct List* list) {
    std::memset(list, 0, sizeof *list);
    list->lh_HeadNode.ln_Succ = &list->lh_TailNode;
    list->lh_TailNode.ln_Pred = &list->lh_HeadNode;
}

extern "C" void AddTail(struct List* list, struct Node* node) {
    // On an empty list the last node is the head sentinel itself, so the new node lands between
    // the two sentinels.
    struct Node* last = list->lh_TailNode.ln_Pred;
    node->ln_Succ = &list->lh_TailNode;
    node->ln_Pred = last;
    last->ln_Succ = node;
    list->lh_TailNode.ln_Pred = node;
}

extern "C" void Remove(struct Node* node) {
    node->ln_Pred->ln_Succ = node->ln_Succ;
    node->ln_Succ->ln_Pred = node->ln_Pred;
    node->ln_Succ = nullptr;
    node->ln_Pred = nullptr;
}

extern "C" struct Node* FindName(struct List* list, const char* name) {
    if (name == nullptr) return nullptr;
    // Only the tail sentinel has a null successor, so the walk stops there and returns the first
    // node that carries the name.
    for (struct Node* node = list->lh_HeadNode.ln_Succ; node->ln_Succ != nullptr;
         node = node->ln_Succ) {
        if (node->ln_Name != nullptr && std::strcmp(node->ln_Name, name) == 0) return node;
    }
    return nullptr;
}
