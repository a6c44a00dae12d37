output "record_ids" {
  description = "Import identifiers (domain ID/record ID) of the managed records."
  value = {
    www  = ruvo_dns_record.www.id
    home = ruvo_dns_record.home.id
    blog = ruvo_dns_record.blog.id
  }
}

output "home_is_dynamic" {
  value = ruvo_dns_record.home.dynamic
}

output "domains" {
  value = sort([for domain in data.ruvo_domains.all.domains : domain.name])
}

output "domain" {
  value = {
    id           = data.ruvo_domain.zone.domain.id
    name         = data.ruvo_domain.zone.domain.name
    ipv4_address = data.ruvo_domain.zone.domain.ipv4_address
  }
}

output "records" {
  description = "Every record of the domain: hostname, type and content."
  value = [
    for record in data.ruvo_dns_records.zone.records :
    "${record.hostname} ${record.record_type} ${coalesce(record.content, "-")}"
  ]
}
