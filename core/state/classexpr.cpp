// Class expressions over the registry. There is no precedence: operators combine strictly from left
// to right, so "A | B & C" means "(A | B) & C". A ")" without its "(" ends the evaluation.
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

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

bool evaluate(const SActorType* record, const char* expression) {
  SClassExpr e{record, expression};
  return e.expression() == 1;
}

SClassFilter buildFilter(const char* expression) {
  SClassFilter f;
  f.expression = expression;
  f.typeCount = getActorTypeCount();
  for (int i = 0; i < f.typeCount; i++)
    if (evaluate(getActorTypeByIndex(i), expression)) f.bits[i / 64] |= uint64_t(1) << (i % 64);
  return f;
}

struct SViewHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

// Per thread, so no lock: the few texts a level's data and code use, each resolved when first seen
// and again when classes were registered since.
struct SFilterCache {
  std::unordered_map<std::string, SClassFilter, SViewHash, std::equal_to<>> byText;
  const std::string* lastText = nullptr;  // most queries repeat the one before
  SClassFilter* last = nullptr;

  const SClassFilter& find(const char* expression) {
    if (!last || strcmp(lastText->c_str(), expression) != 0) {
      auto it = byText.find(std::string_view(expression));
      if (it == byText.end()) it = byText.emplace(expression, buildFilter(expression)).first;
      lastText = &it->first;
      last = &it->second;
    }
    if (last->typeCount != getActorTypeCount()) *last = buildFilter(lastText->c_str());
    return *last;
  }
};

}  // namespace

SClassFilter resolveClassExpr(const char* expression) {
  if (!expression) return SClassFilter();
  thread_local SFilterCache cache;
  SClassFilter f = cache.find(expression);
  f.expression = expression;
  return f;
}

bool SClassFilter::matches(const SActorType* record) const {
  if (!record || !expression) return false;
  const int i = record->index;
  // A record outside the registry as it was resolved is tested by the expression itself.
  if (i < 0 || i >= typeCount || getActorTypeByIndex(i) != record) return evaluate(record, expression);
  return (bits[i / 64] >> (i % 64)) & 1;
}

// An empty filter asks the actor nothing.
bool SClassFilter::matches(COrvexActor* actor) const {
  return actor && expression && matches(actor->getActorType());
}

bool typeMatchesClassExpr(const SActorType* record, const char* expression) {
  return resolveClassExpr(expression).matches(record);
}

bool isActorOfClassExpr(COrvexActor* actor, const char* expression) {
  return resolveClassExpr(expression).matches(actor);
}
