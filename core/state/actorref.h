// A checked reference to an actor that the holder does not own: it reads null once that actor
// has been deleted, so a drone's or a turret's target never dangles. Every reference that holds an
// actor is on one list; the actor's destructor clears the ones that point at it. Game thread only.
#pragma once

class COrvexActor;

class CActorRef {
 public:
  CActorRef() = default;
  explicit CActorRef(COrvexActor* actor) { set(actor); }
  ~CActorRef() { set(nullptr); }
  CActorRef(const CActorRef&) = delete;
  CActorRef& operator=(const CActorRef&) = delete;
  CActorRef& operator=(COrvexActor* actor) {
    set(actor);
    return *this;
  }

  void set(COrvexActor* actor);
  void clear() { set(nullptr); }
  COrvexActor* get() const { return actor_; }
  explicit operator bool() const { return actor_ != nullptr; }

 private:
  friend void forgetActorReferences(const COrvexActor* actor);
  COrvexActor* actor_ = nullptr;
  CActorRef* prev_ = nullptr;
  CActorRef* next_ = nullptr;
};

// Clears every reference to the actor (its destructor calls this).
void forgetActorReferences(const COrvexActor* actor);
