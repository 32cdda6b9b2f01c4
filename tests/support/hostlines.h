#pragma once
// The lines a fake game host sends, built as the host builds them: fields "$x value %x" after
// the line's head. What a test varies is a parameter; the defaults are a plain game 000001 of
// pattern A01000001.
#include <initializer_list>
#include <string>

namespace hostlines {

// One field of a host line: its letter, then its value.
inline std::string Field(char x, const std::string& v) { return std::string("$") + x + v + "%" + x; }

// A ball as the calls of a game start carry it (ball + 50: ball 1 is '3').
inline char Code(int ball) { return static_cast<char>(ball + 50); }
inline std::string Codes(std::initializer_list<int> balls)
{
    std::string s;
    for (int b : balls)
        s += Code(b);
    return s;
}

// A sales status of the game channel: the game's number, the seconds to its start, its pattern
// code, the jackpot and the count of players.
inline std::string Status(const std::string& game, int seconds, const std::string& pattern = "A01000001",
    const std::string& jackpot = "100.00", int players = 3)
{
    return "PPLGS" + Field('0', "A") + Field('8', game) + Field('7', pattern) + Field('2', jackpot) +
        Field('3', std::to_string(players)) + Field('4', std::to_string(seconds));
}

// A game start: the calls (see Codes), the index of the bingo call and of the last call, the
// pattern, the type of game ('B' bingo, 'C' coverall, ...) and the picture of its pattern.
inline std::string Start(const std::string& game, const std::string& calls, const std::string& bingo,
    const std::string& end, const std::string& pattern = "A01000001", char type = 'B',
    const std::string& picture = "bingo.gif")
{
    return "PPLGS" + Field('0', std::string(1, type)) + Field('8', game) + Field('A', calls) +
        Field('9', picture) + Field('7', pattern) + Field('2', "90.00") + Field('3', "4") +
        Field('5', bingo) + Field('6', end);
}

// The request channel's login success: the player's alias, the balance, the pattern of the next
// game and the seconds to its start.
inline std::string LoginOk(const std::string& alias = "Player123", const std::string& balance = "25.00",
    int seconds = 120)
{
    return "PPL!LOGINOK" + Field('A', "1") + Field('B', alias) + Field('0', balance) + Field('1', "A01000001") +
        Field('5', std::to_string(seconds));
}

// The request channel's answer to a buy: the ticket, the card's faces, its serial and the
// balance after the purchase.
inline std::string BuyOk(const std::string& ticket, const std::string& faces, const std::string& serial,
    const std::string& balance = "24.00")
{
    return "PPL!LOGINOK" + ticket + Field('0', balance) + Field('B', faces) + Field('C', serial);
}

}
