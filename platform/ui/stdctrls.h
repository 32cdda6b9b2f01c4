#pragma once
// The standard controls of the class library, each over one Qt widget, one class a file.
#include "media/picture.h"
#include "ui/alignment.h"
#include "ui/bevel.h"
#include "ui/button.h"
#include "ui/checkbox.h"
#include "ui/controls.h"
#include "ui/edit.h"
#include "ui/image.h"
#include "ui/label.h"
#include "ui/listbox.h"
#include "ui/memo.h"
#include "ui/panel.h"
#include "ui/progressbar.h"
#include "ui/shape.h"
#include "ui/splitter.h"
#include "ui/statusbar.h"
#include "ui/strings.h"

#include <memory>
