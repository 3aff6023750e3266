#pragma once

#include <type_traits>
#include <utility>

/** A content type as the framework knows it (see ContentTypes): the product
    numbers its types from 0, and the framework keeps two of its own after
    them. A type of its own, so that a content type never passes for a
    parameter index or a host slot: it converts to no number, and a number
    becomes one only by an explicit construction, at the boundaries where a
    type is read as a number (stored states, attributes, host data). A
    product's enumeration of its kinds converts to one when it declares
    `constexpr int contentTypeNumberOf (Kind)` beside it, which the conversion
    finds by argument-dependent lookup. */
class ContentTypeId
{
public:
    /** The number of the no-type. */
    static constexpr int noneNumber = -1;

    constexpr ContentTypeId() noexcept = default;
    explicit constexpr ContentTypeId (int typeNumber) noexcept : value (typeNumber) {}

    template<typename Kind,
             typename = std::enable_if_t<std::is_enum_v<Kind>, decltype (contentTypeNumberOf (std::declval<Kind>()))>>
    constexpr ContentTypeId (Kind kind) noexcept : value (contentTypeNumberOf (kind))
    {
    }

    constexpr int number() const noexcept { return value; }
    constexpr bool isNone() const noexcept { return value < 0; }

    friend constexpr bool operator== (ContentTypeId a, ContentTypeId b) noexcept { return a.value == b.value; }
    friend constexpr bool operator!= (ContentTypeId a, ContentTypeId b) noexcept { return a.value != b.value; }
    friend constexpr bool operator<(ContentTypeId a, ContentTypeId b) noexcept { return a.value < b.value; }

private:
    int value = noneNumber;
};
