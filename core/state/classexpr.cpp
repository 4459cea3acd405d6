// Class expressions over the registry. There is no precedence: operators combine strictly from left
// to right, so "A | B & C" means "(A | B) & C". A ")" without its "(" ends the evaluation.
#include "core/state/actortype.h"
#include "core/state/orvexactor.h"

namespace {

constexpr int kSyntaxError = -1;

struct SClassExpr {
  const SActorType* record;
  const char* at;

  void skipBlanks() {
    while (*at == ' ' || *at == '\t' || *at == '\n' || *at == '\r') at++;
  }
  static bool isNameChar(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

  // Items until the end or a ")" (left for the caller); the value starts at 0.
  int expression() {
    int value = 0;
    for (;;) {
      skipBlanks();
      if (*at == '\0' || *at == ')') return value;
      char op = '|';
      if (*at == '&' || *at == '|') {
        op = *at++;
        if (*at == op) at++;
      }
      int t = term();
      if (t == kSyntaxError) return kSyntaxError;
      if (op == '&') {
        if (t == 0) value = 0;
      } else if (t == 1) {
        value = 1;
      }
    }
  }

  int term() {
    skipBlanks();
    if (*at == '(') {
      at++;
      int value = expression();
      if (value == kSyntaxError) return kSyntaxError;
      skipBlanks();
      if (*at != ')') return kSyntaxError;
      at++;
      return value;
    }
    if (*at == '!') {
      at++;
      int value = term();
      return value == kSyntaxError ? kSyntaxError : 1 - value;
    }
    if (!isNameChar(*at)) return kSyntaxError;
    const char* name = at;
    while (isNameChar(*at)) at++;
    return typeHasHash(record, hashActorTypeName(name, int(at - name))) ? 1 : 0;
  }
};

}  // namespace

bool typeMatchesClassExpr(const SActorType* record, const char* expression) {
  if (!record || !expression) return false;
  SClassExpr e{record, expression};
  return e.expression() == 1;
}

bool isActorOfClassExpr(COrvexActor* actor, const char* expression) {
  return actor && expression && typeMatchesClassExpr(actor->getActorType(), expression);
}
