#pragma once
// The base of every component and the plain event that components raise, kept below the widgets
// so that components with no picture (the media player, the wave player) need none.
#include "sysutils.h"

#include <functional>

class TObject {
public:
    virtual ~TObject() = default;
    String Name;
    int Tag = 0;
};

using TNotifyEvent = std::function<void(TObject* sender)>;

// Runs a bound event through the dispatch, if it is bound.
void Fire(const TNotifyEvent& e, TObject* sender);
