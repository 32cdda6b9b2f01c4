#pragma once
// The file fetcher: a small tool window that fetches a missing picture or sound for the main
// window and hands it back by the kind of the request.
#include "net/nmhttp.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

#include <memory>
#include <set>

// Where a fetched file comes from and what happens when it has arrived.
enum TFetchKind {
    fkPatternGrid = 1,
    fkPatternPicture = 2,
    fkSystemFile = 3,
    fkSound = 4,
    fkPatternSound = 5,
    fkAdSpace1 = 6,
    fkAdSpace2 = 7,
};

class Tgifdownload : public TForm {
public:
    Tgifdownload();

    TLabel* Label1;
    TLabel* Label2;
    TProgressBar* ProgressBar1;
    std::unique_ptr<TNMHTTP> NMHTTP1;

    int FetchKind = 0;
    String FetchFile;
    String TempFile;

    // Fetches a missing file of the given kind (TFetchKind) and hands it to the main window.
    // Returns once the transfer has ended and its outcome has been acted on; the message loop
    // runs meanwhile. A call made while a transfer runs is dropped. A file whose fetch failed
    // since the last ForgetFailedFetches is not asked for again: the call takes that failure's
    // outcome at once, without a transfer and without a second message.
    void Download(const String& fileName, int fetchKind);
    // Every login starts with no failed fetch remembered, so each file is tried once per login.
    void ForgetFailedFetches();
    // How many fetches have failed since the last ForgetFailedFetches (at most the bound below).
    size_t FailedFetches() const { return failedFetches_.size(); }
    // A host that names ever new files it lacks is not asked for more than this many of them
    // per login; past it, every missing file counts as one that failed.
    static constexpr size_t kMaxFailedFetches = 64;

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void NMHTTP1Success(TObject* Sender);
    void NMHTTP1ConnectionFailed(TObject* Sender);
    void NMHTTP1Failure(TObject* Sender);
    void NMHTTP1InvalidHost(TObject* Sender);
    void NMHTTP1PacketRecvd(TObject* Sender);

private:
    void CreateComponents();
    // The failure behaviour of every outcome that brings no file.
    void FetchFailed();
    void RemoveTempFile();
    // What a failed fetch is remembered by: the address it was asked from (the host and the
    // folder matter: the same name may be on one host and not on another); empty for a request
    // that fetches nothing.
    String FetchAddress(const String& fileName, int fetchKind) const;
    std::set<String> failedFetches_;
    String fetchAddress_;   // of the transfer in progress
    // Set while a transfer of this window runs; its outcome handler marks it.
    bool* outcomeSeen_ = nullptr;
    void MarkOutcome();
};

// The rules of a fetch, apart from the window.
// The name's extension, all that follows its last ".", in upper case; empty without a ".".
String FetchExtension(const String& fileName);
// GIF, JPG and WAV files are fetched; anything else is not.
bool IsFetchedExtension(const String& fileName);
// The part of the name before its first "." followed by ".tmp".
String FetchTempName(const String& fileName);
// Where a kind's files live, as a prefix of their names: "" (the program folder) for pictures,
// "sounds\" for sounds.
String FetchFolder(int fetchKind);
bool IsSoundKind(int fetchKind);
// Whether the arrived file at path is what fetchFile's kind needs: a wave file for the sound
// kinds, a picture in the format of fetchFile's extension for the others, whole by that format
// (a reply cut short is no file).
bool IsUsableFetchedFile(const String& path, const String& fetchFile, int fetchKind);
// The progress bar's position: received x 100 / total, rounded to the even neighbour at a half,
// in 32-bit arithmetic (EIntOverflow / ERangeError beyond it).
int FetchProgress(int64_t received, int64_t total);

extern Tgifdownload* gifdownload;
