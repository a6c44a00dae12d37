# All records of the root domain that hosts www.example.com.
data "ruvo_dns_records" "example" {
  hostname = "www.example.com"
}

output "a_records" {
  value = {
    for record in data.ruvo_dns_records.example.records :
    record.hostname => record.content if record.record_type == "A"
  }
}
