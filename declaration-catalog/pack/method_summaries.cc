/*
 * Holds a fixed table that gives each listed provider method one plain sentence about what it
 * does, together with a purpose, an effect, a repeat flag and, for some, a number of rows per
 * call. Small compile-time helpers turn each line of the table into a record: rows() passes
 * through row(), which builds the MethodSummary, and purposes come from named constants made by
 * capability() and topic(). Nothing is computed or changed at run time. Callers reach the table
 * through method_summaries(), which hands out a read-only view, and the number of records is
 * checked when the program is built.
 */
#include "declaration-catalog/pack/method_summaries.h"

#include <array>

namespace korvela::catalog {

namespace {

// A purpose is a tag plus a number, and the two tags number their values separately. kEmailFinder
// is capability 0 and kPeopleSearch is topic 0, so code that compares purposes must look at the
// tag as well as the value.
constexpr MethodPurpose capability(std::uint8_t value) { return {MethodPurpose::Tag::capability, value}; }
constexpr MethodPurpose topic(std::uint8_t value) { return {MethodPurpose::Tag::topic, value}; }

// In this table the tag goes to methods that find a work email. leadocean's lookup_personal_email
// is filed under kPersonProfile instead, and so is aiark's export_person, which returns a work
// email as part of a full profile. Check what the method mainly answers before giving a new row
// this purpose.
constexpr MethodPurpose kEmailFinder = capability(0);
constexpr MethodPurpose kEmailValidation = capability(1);
constexpr MethodPurpose kPhoneFinder = capability(2);

// The purpose says what is looked for, not how many results come back. leadmagic's role_finder has
// this purpose with kRead, since it finds one person, while blitz's find_people has it with kList.
// The effect therefore has to be chosen separately for each row.
constexpr MethodPurpose kPeopleSearch = topic(0);
constexpr MethodPurpose kCompanySearch = topic(1);
constexpr MethodPurpose kWebSearch = topic(2);
constexpr MethodPurpose kPlaceSearch = topic(3);
constexpr MethodPurpose kPlaceReviews = topic(4);
constexpr MethodPurpose kJobPostings = topic(5);
constexpr MethodPurpose kPersonProfile = topic(6);
// Covers what is learned about one company, whatever the source. apify's website_contacts crawls a
// site but is filed here and not under kPageFetching, because it yields the company's contact
// details and not the page's content.
constexpr MethodPurpose kCompanyProfile = topic(7);
// Groups facts that hint at a company's or person's situation: job changes, technologies in use,
// ads and search keywords. Several of these summaries begin with "Lists", yet the rows here are
// kRead, because the finding belongs to the row that asked for it.
constexpr MethodPurpose kSignals = topic(8);
constexpr MethodPurpose kTextGeneration = topic(9);
constexpr MethodPurpose kExtraction = topic(10);
// Shared by two shapes of result: exa's answer is one kRead reply with its sources, and parallel's
// search is a kList of ranked results with excerpts. Plain result searches such as serper's search
// use kWebSearch.
constexpr MethodPurpose kWebAnswers = topic(11);
constexpr MethodPurpose kPageFetching = topic(12);
// The numbers jump from 12 to 15 here, so a topic's value is not its position in this list. Keep
// the values explicit when adding a constant; counting lines would give kCampaigns 13 and shift
// the four topics after it too.
constexpr MethodPurpose kCampaigns = topic(15);
// Putting a lead into a campaign, or taking it out, counts as work on the lead, so lead_enroll and
// lead_remove are filed here and not under kCampaigns. Lead lists and lead categories belong here
// as well.
constexpr MethodPurpose kLeads = topic(16);
// Wider than received replies: it also covers reply templates, the read and interest marks, and
// emailbison's reply_send, which starts a new email outside any sequence.
constexpr MethodPurpose kReplies = topic(17);
// Also takes workspace-level items that are not sender accounts: tags, custom lead variables and
// smartlead's clients.
constexpr MethodPurpose kSenders = topic(18);
// Used for korvela's methods that work across tables, and for custom_http's request, which has no
// topic of its own here.
constexpr MethodPurpose kTables = topic(19);

// Marks a lookup whose result belongs to the row it ran for. korvela's find_rows is a read even
// though it may match several rows of the other table.
constexpr MethodEffect kRead = MethodEffect::read;
// Marks a method that yields many items. They need not become new table rows: serper's search
// imports its results as rows, whereas search_row runs for each existing row and stores what it
// finds, and both are kList.
constexpr MethodEffect kList = MethodEffect::list;
constexpr MethodEffect kWrite = MethodEffect::write;
// Set on emailbison's sender_remove and smartlead's lead_remove, which take something out of a
// campaign. Both keep the default repeat flag.
constexpr MethodEffect kRemove = MethodEffect::remove;

// Says that running the call again for the same input is acceptable. It does not mean the call is
// harmless: korvela's send_row is a kWrite but repeatable, because a second run updates the row
// written by the first. It is the default in row(), so a new method that must not run twice has to
// say so explicitly.
constexpr std::uint8_t kRepeatable = 1;
// Given to writes whose repetition could act twice, such as creating a second campaign or sending
// the same email again. The choice is made for each provider and not by method name:
// lead_add_to_campaign is repeatable for emailbison but not for instantly or smartlead.
constexpr std::uint8_t kNotRepeatable = 0;

// The two trailing defaults describe the common case, a repeatable method with no stated rows per
// call. Their order matters: a page size written straight after the summary, say 50, would still
// compile, but it would land in the repeat flag and leave rows_per_call empty. Use rows() to give
// a page size; a method that is both paged and not repeatable has to pass both trailing arguments
// here.
constexpr MethodSummary row(std::string_view provider, std::string_view method, MethodPurpose purpose,
                            MethodEffect effect, std::string_view summary, std::uint8_t repeatable = kRepeatable,
                            std::optional<std::uint32_t> rows_per_call = std::nullopt) {
  // The fields are filled by position, and the record's order differs from the parameter order:
  // rows_per_call comes first and the effect last. provider, method and summary share one type, so
  // swapping them here would compile and mislabel the whole table.
  return MethodSummary{rows_per_call, provider, method, summary, purpose, repeatable, effect};
}

// For methods with a known number of rows per call. blitz's find_people passes 50, so its
// rows_per_call holds 50, while serper's search goes through row() and holds no value. Empty means
// not stated, which is different from zero. The count comes before the summary here, so a line
// cannot be switched between row() and rows() by changing the name alone.
constexpr MethodSummary rows(std::string_view provider, std::string_view method, MethodPurpose purpose,
                             MethodEffect effect, std::uint32_t per_call, std::string_view summary) {
  // Repeatable is fixed here, which suits the current uses, as they are kList methods that fetch
  // and do not change anything at the provider.
  return row(provider, method, purpose, effect, summary, kRepeatable, per_call);
}

// A method is identified by provider and method together: email_validation appears under
// leadmagic, bounceban, findymail and others. Summaries cannot serve as a key either, since blitz
// and korvela share the same sentence for find_work_email. Rows of one provider are not always
// adjacent, as korvela has a group in the middle and another at the end, so a reader must not stop
// at the first change of provider. Batch limits such as 1000 leads for leads_bulk_add stand in the
// text alone; rows_per_call stays empty there.
constexpr auto kMethodSummaries = std::to_array<MethodSummary>({
    row("leadmagic", "email_finder", kEmailFinder, kRead,
        "Finds a person's work email from their name and company domain or name."),
    row("leadmagic", "email_validation", kEmailValidation, kRead,
        "Checks whether an email address can receive mail and how safe it is to send to."),
    row("leadmagic", "profile_search", kPersonProfile, kRead,
        "Looks up a person's profile and work history from their LinkedIn URL."),
    row("leadmagic", "email_from_profile", kEmailFinder, kRead,
        "Finds a person's work email from their LinkedIn profile URL."),
    row("leadmagic", "mobile_finder", kPhoneFinder, kRead,
        "Finds a person's mobile number from their LinkedIn URL or work email."),
    row("leadmagic", "company_search", kCompanyProfile, kRead,
        "Looks up a company's profile from its domain, name or LinkedIn URL."),
    row("leadmagic", "job_change_detector", kSignals, kRead,
        "Tells whether the person behind a LinkedIn profile has changed jobs, and where they work now."),
    row("leadmagic", "role_finder", kPeopleSearch, kRead,
        "Finds the person who holds a given job title at a company."),
    row("leadmagic", "profile_lookup", kPersonProfile, kRead,
        "Finds the LinkedIn profile that belongs to a work email address."),
    row("leadmagic", "technographics", kSignals, kRead,
        "Lists the technologies a company's website and teams use."),

    row("bounceban", "email_validation", kEmailValidation, kRead,
        "Verifies an email address, catch-all domains included, and returns its deliverability."),

    row("reoon", "email_validation_quick", kEmailValidation, kRead,
        "Checks an email address quickly for syntax, domain and disposable providers without contacting the mailbox."),
    row("reoon", "email_validation", kEmailValidation, kRead,
        "Verifies an email address down to the mailbox and returns its deliverability status."),

    row("millionverifier", "email_validation", kEmailValidation, kRead,
        "Verifies an email address and returns whether it is ok, catch-all, unknown or invalid."),

    row("findymail", "email_finder", kEmailFinder, kRead,
        "Finds a person's verified work email from their name and company domain."),
    row("findymail", "email_finder_linkedin", kEmailFinder, kRead,
        "Finds a person's verified work email from their LinkedIn profile URL."),
    row("findymail", "email_validation", kEmailValidation, kRead,
        "Verifies whether an email address is deliverable."),
    row("findymail", "phone_finder", kPhoneFinder, kRead,
        "Finds a person's phone number from their LinkedIn profile URL."),
    row("findymail", "reverse_email_lookup", kPersonProfile, kRead,
        "Finds the person and profile behind an email address."),
    row("findymail", "company_lookup", kCompanyProfile, kRead,
        "Looks up a company's profile from its domain or LinkedIn URL."),
    row("findymail", "tech_lookup", kSignals, kRead,
        "Lists the technologies detected on a company's domain."),

    row("prospeo", "enrich_person", kEmailFinder, kRead,
        "Finds a person's work email and profile from their name and company."),
    row("prospeo", "enrich_person_linkedin", kEmailFinder, kRead,
        "Finds a person's work email and profile from their LinkedIn URL."),
    row("prospeo", "enrich_person_email", kPersonProfile, kRead,
        "Looks up the person and profile behind a work email address."),
    row("prospeo", "enrich_company", kCompanyProfile, kRead,
        "Looks up a company's profile from its domain, name or LinkedIn URL."),

    row("icypeas", "email_finder", kEmailFinder, kRead,
        "Finds a person's work email from their name and company domain or name."),
    row("icypeas", "email_validation", kEmailValidation, kRead,
        "Verifies whether an email address is deliverable."),
    row("icypeas", "reverse_email_lookup", kPersonProfile, kRead,
        "Finds the person and profile behind an email address."),

    row("serper", "search", kWebSearch, kList,
        "Imports the web results of a search query as rows."),
    row("serper", "maps", kPlaceSearch, kList,
        "Imports the places that a maps search finds as rows."),
    row("serper", "reviews", kPlaceReviews, kList,
        "Imports the reviews of a place as rows."),
    rows("serper", "search_row", kWebSearch, kList, 10,
         "Searches the web for each row and stores the top web results."),
    rows("serper", "maps_row", kPlaceSearch, kList, 10,
         "Searches maps for each row and stores the places found."),
    rows("serper", "reviews_row", kPlaceReviews, kList, 20,
         "Fetches the reviews of each row's place and stores them."),

    rows("blitz", "find_people", kPeopleSearch, kList, 50,
         "Imports the people who match title, location and company filters."),
    row("blitz", "find_work_email", kEmailFinder, kRead,
        "Finds a work email from a LinkedIn profile URL."),
    rows("blitz", "company_search", kCompanySearch, kList, 50,
         "Imports the companies that match industry, size and location filters."),
    row("blitz", "find_phone", kPhoneFinder, kRead,
        "Finds a mobile or direct phone number from a LinkedIn profile URL."),
    row("blitz", "person_enrichment", kPersonProfile, kRead,
        "Gets a person's full profile and career history from a LinkedIn profile URL."),
    row("blitz", "company_enrichment", kCompanyProfile, kRead,
        "Gets a full company profile from a company LinkedIn URL."),

    rows("leadocean", "find_leads", kPeopleSearch, kList, 100,
         "Imports the leads that match title, seniority, location and company filters."),
    rows("leadocean", "find_companies", kCompanySearch, kList, 100,
         "Imports the companies that match industry, size and location filters."),
    row("leadocean", "get_lead", kPersonProfile, kRead,
        "Gets a person's full record from their LinkedIn profile URL or work email."),
    row("leadocean", "get_company", kCompanyProfile, kRead,
        "Gets a company's full record from its domain or LinkedIn page."),
    row("leadocean", "lookup_personal_email", kPersonProfile, kRead,
        "Finds a person's personal email address from their profile."),
    row("leadocean", "lookup_phone", kPhoneFinder, kRead,
        "Finds a person's phone number from their profile."),
    row("leadocean", "reverse_lookup", kPersonProfile, kRead,
        "Finds the person behind an email address."),

    row("theirstack", "find_jobs", kJobPostings, kList,
        "Imports the job postings that match title, technology, location and company filters."),
    row("theirstack", "find_companies", kCompanySearch, kList,
        "Imports the companies that match technology, hiring and firmographic filters."),
    row("theirstack", "company_technographics", kSignals, kRead,
        "Lists the technologies a company uses, with how confidently each was seen."),

    rows("apify", "maps_search", kPlaceSearch, kList, 150,
         "Imports the places that a maps crawl finds for a search and location."),
    row("apify", "website_contacts", kCompanyProfile, kRead,
        "Crawls a website and collects its emails, phone numbers and social profiles."),
    row("apify", "linkedin_profile", kPersonProfile, kRead,
        "Scrapes the public details of a LinkedIn profile."),

    row("datagma", "enrich_person", kPersonProfile, kRead,
        "Gets a person's profile and current job from their name and company or LinkedIn URL."),
    row("datagma", "enrich_company", kCompanyProfile, kRead,
        "Gets a company's profile from its domain or name."),
    row("datagma", "phone_finder", kPhoneFinder, kRead,
        "Finds a person's phone number from their LinkedIn URL or email."),

    row("zenrows", "scrape", kPageFetching, kRead,
        "Fetches a web page, past bot protection if needed, and stores its content."),
    row("zenrows", "extract_css", kPageFetching, kRead,
        "Fetches a web page and extracts the parts that CSS selectors name."),
    row("zenrows", "page_data", kPageFetching, kRead,
        "Fetches a web page and collects the emails, phone numbers, links and other data asked for."),

    rows("aiark", "search_people", kPeopleSearch, kList, 100,
         "Imports the people who match title, seniority, location and company filters."),
    rows("aiark", "search_companies", kCompanySearch, kList, 100,
         "Imports the companies that match industry, size, technology and location filters."),
    row("aiark", "export_person", kPersonProfile, kRead,
        "Gets a person's full profile, with their work email, from a LinkedIn URL or id."),
    row("aiark", "mobile_phone_finder", kPhoneFinder, kRead,
        "Finds a person's mobile phone number from their LinkedIn URL."),

    row("adyntel", "meta_ads", kSignals, kRead,
        "Lists the ads a company runs on Facebook and Instagram."),
    row("adyntel", "google_ads", kSignals, kRead,
        "Lists the ads a company runs on Google."),
    row("adyntel", "linkedin_ads", kSignals, kRead,
        "Lists the ads a company runs on LinkedIn."),
    row("adyntel", "tiktok_ads", kSignals, kRead,
        "Lists the ads a company runs on TikTok."),
    row("adyntel", "domain_keywords", kSignals, kRead,
        "Lists the search keywords a domain ranks and bids on."),

    row("korvela", "send_row", kTables, kWrite,
        "Writes this row's chosen fields as a row of another table; a re-run updates the row it wrote."),
    row("korvela", "send_list", kTables, kWrite,
        "Writes each item of a JSON list in this row as a row of another table; a re-run updates those rows."),
    row("korvela", "find_rows", kTables, kRead,
        "Finds the rows of another table whose field matches this row's value."),

    row("emailbison", "campaign_create", kCampaigns, kWrite,
        "Creates a new email campaign.", kNotRepeatable),
    row("emailbison", "campaign_update", kCampaigns, kWrite,
        "Changes the settings of an existing campaign."),
    row("emailbison", "campaign_list", kCampaigns, kList,
        "Imports the workspace's campaigns as rows."),
    row("emailbison", "campaign_get", kCampaigns, kRead,
        "Gets one campaign with its settings and statistics."),
    row("emailbison", "lead_list", kLeads, kList,
        "Imports the workspace's leads as rows."),
    row("emailbison", "lead_get", kLeads, kRead,
        "Gets one lead with its details and campaign status."),
    row("emailbison", "sender_list", kSenders, kList,
        "Imports the workspace's sender email accounts as rows."),
    row("emailbison", "sender_get", kSenders, kRead,
        "Gets one sender email account with its settings and health."),
    row("emailbison", "reply_list", kReplies, kList,
        "Imports the replies received across campaigns as rows."),
    row("emailbison", "reply_thread", kReplies, kRead,
        "Gets the whole conversation that a reply belongs to."),
    row("emailbison", "tags_list", kSenders, kList,
        "Imports the workspace's tags as rows."),
    row("emailbison", "custom_variables_list", kSenders, kList,
        "Imports the workspace's custom lead variables as rows."),
    row("emailbison", "reply_template_list", kReplies, kList,
        "Imports the workspace's reply templates as rows."),
    row("emailbison", "custom_variables_create", kSenders, kWrite,
        "Creates a new custom lead variable.", kNotRepeatable),
    row("emailbison", "lead_create", kLeads, kWrite,
        "Creates a lead from this row.", kNotRepeatable),
    row("emailbison", "lead_update", kLeads, kWrite,
        "Updates an existing lead's details from this row."),
    row("emailbison", "lead_enroll", kLeads, kWrite,
        "Enrolls existing leads in a campaign."),
    row("emailbison", "lead_add_to_campaign", kLeads, kWrite,
        "Adds this row's lead to a campaign."),
    row("emailbison", "campaign_pause", kCampaigns, kWrite,
        "Pauses a running campaign."),
    row("emailbison", "campaign_resume", kCampaigns, kWrite,
        "Starts a campaign, or resumes a paused one."),
    row("emailbison", "campaign_schedule_create", kCampaigns, kWrite,
        "Sets the days and hours in which a campaign sends.", kNotRepeatable),
    row("emailbison", "sender_attach", kSenders, kWrite,
        "Attaches sender email accounts to a campaign."),
    row("emailbison", "sender_remove", kSenders, kRemove,
        "Removes sender email accounts from a campaign."),
    row("emailbison", "sequence_create", kCampaigns, kWrite,
        "Creates the sequence of email steps of a campaign.", kNotRepeatable),
    row("emailbison", "sequence_update", kCampaigns, kWrite,
        "Changes the email steps of a campaign's sequence."),
    row("emailbison", "reply_send", kReplies, kWrite,
        "Sends a new one-off email from a sender account, outside any sequence.", kNotRepeatable),
    row("emailbison", "reply_compose", kReplies, kWrite,
        "Answers a received reply in its thread, from the account that received it.", kNotRepeatable),
    row("emailbison", "reply_forward", kReplies, kWrite,
        "Forwards a reply to another address.", kNotRepeatable),
    row("emailbison", "mark_read", kReplies, kWrite,
        "Marks a reply as read."),
    row("emailbison", "mark_unread", kReplies, kWrite,
        "Marks a reply as unread."),
    row("emailbison", "mark_interested", kReplies, kWrite,
        "Marks a reply's lead as interested."),
    row("emailbison", "mark_not_interested", kReplies, kWrite,
        "Marks a reply's lead as not interested."),

    row("anthropic", "generate", kTextGeneration, kRead,
        "Writes a text for each row from a prompt that can use the row's fields."),
    row("anthropic", "extract", kExtraction, kRead,
        "Reads each row's text and returns the fields of an output schema as JSON."),

    row("openai", "generate", kTextGeneration, kRead,
        "Writes a text for each row from a prompt that can use the row's fields."),
    row("openai", "extract", kExtraction, kRead,
        "Reads each row's text and returns the fields of an output schema as JSON."),

    rows("parallel", "search", kWebAnswers, kList, 10,
         "Searches the web for an objective and returns ranked results with excerpts."),

    row("spider", "scrape", kPageFetching, kRead,
        "Fetches a web page and stores its content as text or markdown."),

    row("instantly", "verify_email", kEmailValidation, kRead,
        "Verifies whether an email address is deliverable."),
    row("instantly", "lead_find", kLeads, kList,
        "Imports the leads of a campaign or list as rows."),
    row("instantly", "lead_add_to_campaign", kLeads, kWrite,
        "Adds this row's lead to an Instantly campaign or list.", kNotRepeatable),
    row("instantly", "leads_bulk_add", kLeads, kWrite,
        "Adds up to 1000 leads to an Instantly campaign or list in one call.", kNotRepeatable),
    row("instantly", "lead_update", kLeads, kWrite,
        "Updates an existing lead's details from this row."),
    row("instantly", "campaign_list", kCampaigns, kList,
        "Imports the workspace's campaigns as rows."),
    row("instantly", "campaign_create", kCampaigns, kWrite,
        "Creates a new campaign with its sequence and sending schedule.", kNotRepeatable),
    row("instantly", "campaign_activate", kCampaigns, kWrite,
        "Starts or resumes sending a campaign."),
    row("instantly", "campaign_pause", kCampaigns, kWrite,
        "Pauses a running campaign."),
    row("instantly", "lead_lists_list", kLeads, kList,
        "Imports the workspace's lead lists as rows."),
    row("instantly", "tag_list", kSenders, kList,
        "Imports the workspace's tags as rows."),

    row("smartlead", "lead_lookup", kLeads, kRead,
        "Finds a lead by email address and returns its details."),
    rows("smartlead", "lead_status_in_campaign", kLeads, kList, 100,
         "Imports the leads of a campaign with their status as rows."),
    row("smartlead", "campaign_list", kCampaigns, kList,
        "Imports the account's campaigns as rows."),
    row("smartlead", "campaign_create", kCampaigns, kWrite,
        "Creates a new campaign.", kNotRepeatable),
    row("smartlead", "campaign_set_status", kCampaigns, kWrite,
        "Starts or pauses a campaign."),
    row("smartlead", "leads_add_to_campaign", kLeads, kWrite,
        "Adds up to 400 leads to a Smartlead campaign in one call.", kNotRepeatable),
    row("smartlead", "lead_add_to_campaign", kLeads, kWrite,
        "Adds this row's lead to a campaign.", kNotRepeatable),
    row("smartlead", "lead_update", kLeads, kWrite,
        "Updates a lead's details in a campaign from this row."),
    row("smartlead", "lead_update_category", kLeads, kWrite,
        "Sets the category of a lead in a campaign."),
    row("smartlead", "lead_remove", kLeads, kRemove,
        "Removes a lead from a campaign."),
    row("smartlead", "client_list", kSenders, kList,
        "Imports the account's clients as rows."),
    row("smartlead", "lead_category_list", kLeads, kList,
        "Imports the lead categories of the account as rows."),

    row("exa", "answer", kWebAnswers, kRead,
        "Answers a question from the web and cites the pages it used."),
    row("exa", "contents", kPageFetching, kRead,
        "Fetches the text and summary of a web page."),
    rows("exa", "search", kWebSearch, kList, 100,
         "Searches the web by meaning and imports the matching pages as rows."),

    row("custom_http", "request", kTables, kWrite,
        "Calls the HTTPS API the user configured for this column with their own key.", kNotRepeatable),

    rows("korvela", "people_search", kPeopleSearch, kList, 50,
         "Imports the people who match title, location and company filters, paid with Korvela credits."),
    rows("korvela", "company_search", kCompanySearch, kList, 50,
         "Imports the companies that match industry, size and location filters, paid with Korvela credits."),
    row("korvela", "find_work_email", kEmailFinder, kRead,
        "Finds a work email from a LinkedIn profile URL."),
    row("korvela", "find_phone", kPhoneFinder, kRead,
        "Finds a mobile or direct phone number from a LinkedIn profile URL."),
    row("korvela", "person_enrichment", kPersonProfile, kRead,
        "Gets a person's full profile and career history from a LinkedIn profile URL."),
    row("korvela", "company_enrichment", kCompanyProfile, kRead,
        "Gets a full company profile from a company LinkedIn URL."),
});

// std::to_array takes its size from the rows written above, so a row dropped or added by accident
// changes the size and stops the build here. Adding one method means raising this to 143 in the
// same edit. Only the count is checked: a duplicated pair that replaces another row, or a
// misspelled method name, still passes.
static_assert(kMethodSummaries.size() == 142);

}  // namespace

// The view points into a constant with static storage, and its strings are literals, so callers
// may keep the span or any text from it for the life of the program. Records come in the order
// written, with no index, so finding a method means scanning for its provider and name.
std::span<const MethodSummary> method_summaries() { return kMethodSummaries; }

}  // namespace korvela::catalog
