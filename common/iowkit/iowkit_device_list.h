#pragma once
// What both backends of the IO-Warrior layer keep alike: the open devices in a list, numbered
// from 1, whose handle is the number. A backend fills `devices_` when it opens them; its Device
// has the members `product` (the product id) and `serial` (at most 8 characters).

#include "common/iowkit/iowkit.h"

#include <cstddef>
#include <vector>

template <class Device> class TIowKitDeviceList : public TIowKit {
public:
    int IowKitGetNumDevs() const override { return int(devices_.size()); }

    int IowKitGetDeviceHandle(int number) const override {
        return number >= 1 && number <= int(devices_.size()) ? number : 0;
    }

    int IowKitGetProductId(int handle) const override {
        const Device* d = find(handle);
        return d ? d->product : 0;
    }

    QString IowKitGetSerialNumber(int handle) const override {
        const Device* d = find(handle);
        return d ? d->serial : QString();
    }

protected:
    // The device of a handle, for a read or write: a handle of no open device throws.
    Device& device(int handle) {
        if (IowKitGetDeviceHandle(handle) == 0)
            throw TIowKitError("invalid handle");
        return devices_[std::size_t(handle - 1)];
    }

    std::vector<Device> devices_;

private:
    const Device* find(int handle) const {
        return IowKitGetDeviceHandle(handle) != 0 ? &devices_[std::size_t(handle - 1)] : nullptr;
    }
};
