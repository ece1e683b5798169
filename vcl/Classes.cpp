/*
 * Keeps the ownership tree: a component joins its owner's list when built and leaves it when
 * destroyed, after deleting its own components.
 */
#include "Classes.h"

#include <algorithm>

TComponent::TComponent(TComponent* owner) : FOwner(owner)
{
    if (FOwner)
        FOwner->FComponents.push_back(this);
}

TComponent::~TComponent()
{
    DestroyComponents();
    if (FOwner)
        std::erase(FOwner->FComponents, this);
}

void TComponent::DestroyComponents()
{
    while (!FComponents.empty())
        delete FComponents.front();  // its destructor takes it off the list
}
