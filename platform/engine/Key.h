// Hardware keys, independent of the window library, with stable names for scripts and key maps.
#pragma once

#include <optional>
#include <string_view>

namespace qv {

#define QV_KEYS(X)                                                                             \
  X(A) X(B) X(C) X(D) X(E) X(F) X(G) X(H) X(I) X(J) X(K) X(L) X(M) X(N) X(O) X(P) X(Q) X(R) \
  X(S) X(T) X(U) X(V) X(W) X(X) X(Y) X(Z)                                                    \
  X(Alpha0) X(Alpha1) X(Alpha2) X(Alpha3) X(Alpha4) X(Alpha5) X(Alpha6) X(Alpha7) X(Alpha8)  \
  X(Alpha9) X(Space) X(Return) X(Escape) X(Backspace) X(Tab) X(LeftArrow) X(RightArrow)      \
  X(UpArrow) X(DownArrow) X(Minus) X(Equals) X(LeftBracket) X(RightBracket) X(Semicolon)     \
  X(Quote) X(Comma) X(Period) X(Slash) X(Backslash) X(BackQuote) X(LeftShift) X(RightShift)  \
  X(LeftControl) X(RightControl) X(LeftAlt) X(RightAlt) X(F1) X(F2) X(F3) X(F4) X(F5) X(F6)  \
  X(F7) X(F8) X(F9) X(F10) X(F11) X(F12) X(Delete) X(Home) X(End) X(PageUp) X(PageDown)

enum class Key : int {
#define QV_KEY_ENUM(name) name,
  QV_KEYS(QV_KEY_ENUM)
#undef QV_KEY_ENUM
  Count
};

inline constexpr int kKeyCount = static_cast<int>(Key::Count);

// "A", "Alpha1", "Space", ... as in the enum.
std::string_view keyName(Key key);
// Accepts the enum names, case-insensitively, plus single characters ("a", "1", "-", ",").
std::optional<Key> keyFromName(std::string_view name);

}  // namespace qv
