// Hardware keys, independent of the window library, with stable names for scripts and key maps.
#pragma once

#include <optional>
#include <string_view>

namespace qv {

// The one list of keys: the enum here and the name table in Key.cpp both expand it, so a key added
// here appears in both at the same position. Keep A to Z and Alpha0 to Alpha9 unbroken and in
// order, because keyFromName computes those keys by offset.
#define QV_KEYS(KEY)                                                                                        \
  KEY(A)                                                                                                    \
  KEY(B)                                                                                                    \
  KEY(C) KEY(D) KEY(E) KEY(F) KEY(G) KEY(H) KEY(I) KEY(J) KEY(K) KEY(L) KEY(M) KEY(N) KEY(O) KEY(P) KEY(Q)  \
      KEY(R) KEY(S) KEY(T) KEY(U) KEY(V) KEY(W) KEY(X) KEY(Y) KEY(Z) KEY(Alpha0) KEY(Alpha1) KEY(Alpha2)    \
          KEY(Alpha3) KEY(Alpha4) KEY(Alpha5) KEY(Alpha6) KEY(Alpha7) KEY(Alpha8) KEY(Alpha9) KEY(Space)    \
              KEY(Return) KEY(Escape) KEY(Backspace) KEY(Tab) KEY(LeftArrow) KEY(RightArrow) KEY(UpArrow)   \
                  KEY(DownArrow) KEY(Minus) KEY(Equals) KEY(LeftBracket) KEY(RightBracket) KEY(Semicolon)   \
                      KEY(Quote) KEY(Comma) KEY(Period) KEY(Slash) KEY(Backslash) KEY(BackQuote)            \
                          KEY(LeftShift) KEY(RightShift) KEY(LeftControl) KEY(RightControl) KEY(LeftAlt)    \
                              KEY(RightAlt) KEY(F1) KEY(F2) KEY(F3) KEY(F4) KEY(F5) KEY(F6) KEY(F7) KEY(F8) \
                                  KEY(F9) KEY(F10) KEY(F11) KEY(F12) KEY(Delete) KEY(Home) KEY(End)         \
                                      KEY(PageUp) KEY(PageDown) KEY(Keypad1) KEY(Keypad2) KEY(Keypad3) KEY(Keypad4) \
      KEY(Keypad5) KEY(Keypad6) KEY(Keypad7) KEY(Keypad8) KEY(Keypad9)

// Values run from 0 without gaps: A is 0, Z is 25, Alpha0 is 26 and Space is 36. Count follows the
// last key and is not a key itself. Inserting a key shifts the numbers of those after it, while
// the names stay the same.
enum class Key : int {
#define QV_KEY_ENUM(name) name,
  QV_KEYS(QV_KEY_ENUM)
#undef QV_KEY_ENUM
      Count
};

// Sizes the name table and Input's state arrays, and is the exclusive upper bound for a valid key
// index.
inline constexpr int kKeyCount = static_cast<int>(Key::Count);

// "A", "Alpha1", "Space", ... as in the enum.
std::string_view keyName(Key key);
// Accepts the enum names, case-insensitively, plus single characters ("a", "1", "-", ",").
std::optional<Key> keyFromName(std::string_view name);

}  // namespace qv
