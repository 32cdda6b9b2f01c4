#pragma once
// What the file fetcher is asked for: where it gets a missing file and what happens when the
// file has arrived.
enum FetchKind {
    fkPatternGrid = 1,
    fkPatternPicture = 2,
    fkSystemFile = 3,
    fkSound = 4,
    fkPatternSound = 5,
    fkAdSpace1 = 6,
    fkAdSpace2 = 7,
};
