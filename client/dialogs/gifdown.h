#pragma once
// The file fetcher: a small tool window that fetches a missing picture or sound for the main
// window and hands it back by the kind of the request.
#include "net/nmhttp.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

#include <memory>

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

    // Fetches FetchFile of the given kind (a blocking transfer with the message loop running).
    void Download(const String& fileName, int fetchKind);

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void NMHTTP1Success(TObject* Sender);
    void NMHTTP1ConnectionFailed(TObject* Sender);
    void NMHTTP1Failure(TObject* Sender);
    void NMHTTP1InvalidHost(TObject* Sender);
    void NMHTTP1PacketRecvd(TObject* Sender);

private:
    void CreateComponents();
};

extern Tgifdownload* gifdownload;
