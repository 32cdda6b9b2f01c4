#pragma once
// TStrings: the list of lines behind memos, list boxes and rich edits. A change notifies the
// owning control.
#include "core/sysutils.h"

#include <functional>
#include <vector>

class TStrings {
public:
    int Count() const { return int(items_.size()); }
    // Index 0..Count-1; outside raises the list's index error.
    const String& operator[](int i) const;
    void Set(int i, const String& s);
    int Add(const String& s);
    void Insert(int i, const String& s);
    void Delete(int i);
    // Deletes the first count lines (all of them when there are fewer) in one change.
    void DeleteFirst(int count);
    void Clear();
    int IndexOf(const String& s) const;
    // The lines joined with CR LF (each line ended by CR LF).
    String Text() const;
    void SetText(const String& s);
    void LoadFromFile(const String& fileName);
    void SaveToFile(const String& fileName) const;
    const std::vector<String>& Items() const { return items_; }

    std::function<void()> OnChange;
    // The change just told was one line added at the end (a log may append instead of redrawing).
    bool LastChangeAppended() const { return appended_; }
    // The change just told was this many lines deleted from the start (0: another change).
    int LastChangeDroppedFirst() const { return droppedFirst_; }

private:
    void Changed(bool appended = false, int droppedFirst = 0);
    std::vector<String> items_;
    bool appended_ = false;
    int droppedFirst_ = 0;
};
