#include "getannouncer.h"

Tgetaset* getaset = nullptr;

Tgetaset::Tgetaset()
{
    CreateSoundSetComponents({"getaset", "set Game Announcer/Host", "Select a New Game Host", 265, 289, 220, 140, bsSizeable, true});
    Created();
}

void Tgetaset::FormCreate(TObject*) { ApplyTexts(400); }
