#pragma once
// A list of element pointers with one built-in cursor, for walking a list
// step by step from outside (the destination badges walk a walker's queue
// this way). The list does not own its elements.

#include <cstddef>
#include <list>

namespace QVR::Core {

template <class T>
class CursorList {
public:
    using Items = std::list<T*>;

    CursorList() = default;
    CursorList(const CursorList&) = delete;
    CursorList& operator=(const CursorList&) = delete;

    // Moves the cursor to the first element and returns it; null when empty.
    T* First() {
        mCursor = mItems.begin();
        return Current();
    }
    // Advances the cursor and returns the element there; null at the end.
    T* Next() {
        if (mCursor != mItems.end()) ++mCursor;
        return Current();
    }
    // True once the cursor has passed the last element.
    bool AtEnd() const { return mCursor == mItems.end(); }

    void PushBack(T* item) { mItems.push_back(item); }
    // Takes the first element out (null when empty); a cursor on it moves to
    // the element after it.
    T* PopFront() {
        if (mItems.empty()) return nullptr;
        if (mCursor == mItems.begin()) ++mCursor;
        T* item = mItems.front();
        mItems.pop_front();
        return item;
    }
    void Clear() {
        mItems.clear();
        mCursor = mItems.end();
    }

    T* Front() const { return mItems.empty() ? nullptr : mItems.front(); }
    bool Empty() const { return mItems.empty(); }
    std::size_t Size() const { return mItems.size(); }
    typename Items::const_iterator begin() const { return mItems.begin(); }
    typename Items::const_iterator end() const { return mItems.end(); }

private:
    T* Current() const { return mCursor == mItems.end() ? nullptr : *mCursor; }

    Items mItems;
    typename Items::iterator mCursor = mItems.end();
};

}  // namespace QVR::Core
