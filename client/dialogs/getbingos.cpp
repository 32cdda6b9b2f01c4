#include "getbingos.h"

Tgetbings* getbings = nullptr;

Tgetbings::Tgetbings()
{
    CreateSoundSetComponents({"getbings", "Set Fun Bingo Callers", "Select a New Bingo Call Set", 257, 285, 210, 130, bsToolWindow, false});
    Created();
}

void Tgetbings::FormCreate(TObject*) { ApplyTexts(500); }
