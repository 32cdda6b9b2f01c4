// The names that --fault and --hostile take, one row each: the option's help lists them and
// a name not found here is refused, so a typo never runs an ordinary session unnoticed.
#include "testhost.h"

// Built once, on the first call, and kept for the program's life, so callers may hold the
// reference. The rows' order is the order in which the help and the refusal message list them.
const std::vector<BehaviourName>& FaultNames()
{
    // Each row is the name as typed, matched exactly and with case, and the line of help shown
    // after it.
    static const std::vector<BehaviourName> names = {
        {"no-calls", "a game start without its calls"},
        {"other-game", "a game start that names another game than the tickets"},
        {"early-start", "the start while half the countdown is left"},
        {"credits", "a buy takes the whole balance"},
        {"silent", "no status lines in the sales"},
        {"damaged-pattern", "the game start names broken.gif, a damaged picture of the files folder"},
        {"no-pattern-file", "the game start names a picture the files host lacks"},
        {"files-down", "the login reply names picture and file hosts that refuse connections"},
        {"slow-buy", "a buy answered --buy-delay-ms late"},
        {"drop-buy", "a buy taken and its connection closed without a reply"},
        {"mute-buy", "a buy taken and charged, never answered, its connection kept open"},
        {"buy-port-down", "after a login's ten-slot request the request port refuses for --port-down-ms"},
        {"close-game-channel", "halfway through the sales every game-channel connection is closed"},
        {"reset-requests", "the request channel resets every connection (an abortive close) before it answers"},
        {"stray-game-over", "halfway through the sales a bingo and a game-over line; the game's end told to all"},
    };
    return names;
}

// Built and kept like FaultNames; unlike --fault, --hostile takes several of these names at once,
// separated by commas.
const std::vector<BehaviourName>& HostileNames()
{
    static const std::vector<BehaviourName> names = {
        {"html-alias", "the login names the player by an alias of HTML"},
        {"bad-lines", "the waiting channel floods buy lines without a digit and over-long lines"},
        {"picture-bomb", "the logo is a small JPEG that declares 16384 x 16384 pixels"},
        {"frame-bomb", "the logo is a GIF of 1 x 1 whose first frame says 65535 x 65535 and decodes to 4 billion pixels"},
        {"tiny-frames", "the logo, the second ad space, the winners backdrop and the grids are a GIF of 4096 x 4096 of 100 frames of 1 x 1"},
        {"big-frames", "the logo, the second ad space, the winners backdrop and the grids are a GIF of two frames of 2896 x 2896"},
        {"many-frames", "those pictures are a GIF of 1,000 frames of 128 x 128"},
        {"interlaced-frames", "those pictures are a GIF of two interlaced frames of 2896 x 2896"},
        {"palette-frames", "those pictures are a GIF of two frames of 2896 x 2896, each with a colour table of its own"},
        {"out-of-range-card", "slot 1 of the ten slots and each game's first buy confirmation hold faces beginning \"~2\" (76 and 0)"},
        {"short-faces", "slot 1 of the ten slots holds one face of its four, each game's first buy confirmation one character too few"},
        {"endless-reply", "the login page and the sound-set lists never end"},
        {"endless-body", "pictures, sounds, news, packages and the update file never end"},
        {"huge-length", "those files announce a length no count holds"},
        {"lying-length", "those files announce a tebibyte for a few bytes"},
        {"captive-portal", "the update file and the packages are a small web page"},
        {"crl-hang", "a revocation list at 127.43.0.1:8089 that never answers"},
        {"chat-breaks", "chat members are greeted with lines holding a lone LF and a CR"},
        {"paragraph-flood", "the news is \"{\\rtf1 \" and four million empty paragraphs (16 MB)"},
        {"run-flood", "the news is one paragraph of 800,000 runs"},
        {"slow-wave", "null.wav is a 6,044-byte PCM wave of 1 Hz"},
        {"letter-list", "the sound-set lists are \"count:999%\" and a megabyte of the letter c"},
        {"chat-flood", "every chat room sends each member 100,000 lines and 100,000 joins"},
        {"trickle", "every HTTP reply sends one byte of its body every 5 seconds"},
        {"status-flood", "a sales status line every 10 ms, its pattern's grid pat77.gif one the files host lacks"},
        {"odd-pattern-name", "the pattern's grid is named by the bytes ff fe (pat\\xff\\xfe.gif), served as pat01.gif"},
        {"login-redirect", "the login page answers 307, then 302, to a listener on another port"},
        {"cut-files", "pictures, sounds and the news come without a length and are cut at 60 %"},
        {"news-redirect-loop", "the news address answers 302 to itself, every time"},
    };
    return names;
}

namespace {
// Joins the names with ", " for the refusal message, e.g. rows "a" and "b" give "a, b"; an empty
// list gives an empty string.
std::string Listed(const std::vector<BehaviourName>& names)
{
    std::string text;
    for (const BehaviourName& n : names)
        text += (text.empty() ? "" : ", ") + std::string(n.name);
    return text;
}

// A linear scan for an exact match. No row has an empty name, so an empty name is never known.
bool Known(const std::vector<BehaviourName>& names, const std::string& name)
{
    for (const BehaviourName& n : names)
        if (name == n.name)
            return true;
    return false;
}
}

// One row per line, indented two spaces, as "name: help". The text begins with a line break, so it
// can follow the option's own help line directly.
std::string BehaviourHelp(const std::vector<BehaviourName>& names)
{
    std::string text;
    for (const BehaviourName& n : names)
        text += std::string("\n  ") + n.name + ": " + n.help;
    return text;
}

// Returns an empty string when every name is known; otherwise a message naming the first unknown
// one. An empty --fault or --hostile is not checked. The fault is checked first, so a wrong fault
// hides any wrong hostile name.
std::string UnknownBehaviours(const std::string& fault, const std::string& hostile)
{
    if (!fault.empty() && !Known(FaultNames(), fault))
        return "unknown --fault \"" + fault + "\"; the faults are: " + Listed(FaultNames());
    size_t from = 0;
    // Trace of "a,b": "a" is taken from 0 to the comma at 1. From 2, find fails, so comma is the
    // size, 3, and "b" is taken; from becomes 4 and the loop ends. Because from may equal the
    // size, a trailing comma ("a,") or a doubled one leaves an empty name, which is refused.
    while (!hostile.empty() && from <= hostile.size()) {
        const size_t comma = std::min(hostile.find(',', from), hostile.size());
        const std::string name = hostile.substr(from, comma - from);
        if (!Known(HostileNames(), name))
            return "unknown --hostile \"" + name + "\"; the hostile names are: " + Listed(HostileNames());
        from = comma + 1;
    }
    return std::string();
}
