#pragma once

#include <QList>
#include <QtGlobal>

#include <cstring>
#include <memory>

namespace quillory {

// Removes the marked elements of a list of relocatable values in one pass
// from the front: each run of elements that stays moves down over the gap as
// bytes, each run that goes is destroyed in place. Linear in the list's size
// however many runs go, with no element moved twice.
//
// `removing(kept, first, end, drop)` is called for each run [first, end) that
// goes, while elements [0, kept) are in their final place, [first, size) are
// untouched and the cells in between hold nothing; calling `drop()` destroys
// the run (once, and before `removing` returns).
template <typename T, typename Removing>
void removeMarked(QList<T> &list, const QList<bool> &marked, Removing &&removing) {
    static_assert(QTypeInfo<T>::isRelocatable, "the elements move as bytes");
    Q_ASSERT(marked.size() == list.size());
    const qsizetype size = list.size();
    T *const cells = list.data();
    qsizetype kept = 0;
    qsizetype next = 0;
    while (next < size) {
        qsizetype end = next;
        while (end < size && !marked[end])
            ++end;
        if (end > next) {
            if (kept != next)
                std::memmove(static_cast<void *>(cells + kept), cells + next,
                             size_t(end - next) * sizeof(T));
            kept += end - next;
            next = end;
            continue;
        }
        while (end < size && marked[end])
            ++end;
        removing(kept, next, end, [&] { std::destroy(cells + next, cells + end); });
        next = end;
    }
    // The list still counts the emptied cells at its end: fill them with
    // values for it to drop.
    std::uninitialized_value_construct(cells + kept, cells + size);
    list.resize(kept);
}

template <typename T> void removeMarked(QList<T> &list, const QList<bool> &marked) {
    removeMarked(list, marked, [](qsizetype, qsizetype, qsizetype, auto drop) { drop(); });
}

} // namespace quillory
