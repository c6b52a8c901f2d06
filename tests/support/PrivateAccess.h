// Reaches a private static member from a test without a hook in the product's header: an
// explicit instantiation may name a private member, so one of GrabPrivate hands its address to
// PrivateMember<Tag>::value during static initialisation, before any test runs.
//
//   struct ChinaJudge { using type = UploadChannel (*)(const std::string&); };
//   template struct testsupport::GrabPrivate<ChinaJudge, &BigdataReportRouter::Judge...>;
//   ... testsupport::PrivateMember<ChinaJudge>::value(eventId) ...
#pragma once

namespace testsupport {

template <typename Tag>
struct PrivateMember {
    static typename Tag::type value;
};
template <typename Tag>
typename Tag::type PrivateMember<Tag>::value = nullptr;

template <typename Tag, typename Tag::type member>
struct GrabPrivate {
    static const bool grabbed;
};
template <typename Tag, typename Tag::type member>
const bool GrabPrivate<Tag, member>::grabbed = (PrivateMember<Tag>::value = member, true);

}  // namespace testsupport
