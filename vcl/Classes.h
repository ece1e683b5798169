#pragma once
// Objects, components with their owners and names, and the event type.

#include "System.h"

#include <functional>
#include <vector>

class TObject {
public:
    TObject() = default;
    virtual ~TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// An object with an owner and a name. The owner destroys what it owns, first to
// last, when it is destroyed itself; a component destroyed earlier leaves its owner.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;

    const std::vector<TComponent*>& Components() const { return FComponents; }

    const String& Name() const { return FName; }
    virtual void SetName(const String& name) { FName = name; }

protected:
    // Destroys what the component owns; called by destructors that must do it early.
    void DestroyComponents();

private:
    TComponent* FOwner;
    std::vector<TComponent*> FComponents;
    String FName;
};
